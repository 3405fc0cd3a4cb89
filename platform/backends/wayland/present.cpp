// Presenting a Wayland window (present.h).
#include "present.h"

#include "pixels/changed_tiles.h"

#include <wayland-client.h>

namespace platform::wayland {

void Present(WaylandWindow& window, wl_shm* shm, std::vector<PixelRect>& rects)
{
    // Until a buffer comes back from the compositor, the changes wait.
    wl_buffer* buffer = window.configured ? window.buffers.Commit(shm, window.target.surface, rects) : nullptr;
    if (buffer == nullptr) {
        return;
    }
    JoinRuns(rects);
    wl_surface_attach(window.surface, buffer, 0, 0);
    for (const PixelRect& rect : rects) {
        wl_surface_damage_buffer(window.surface, rect.x, rect.y, rect.w, rect.h);
    }
    wl_surface_commit(window.surface);
}

}  // namespace platform::wayland
