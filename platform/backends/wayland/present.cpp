// Presenting a Wayland window (present.h).
#include "present.h"

#include "pixels/changed_tiles.h"
#include "scale.h"

#include <wayland-client.h>

namespace platform::wayland {

void Present(WaylandWindow& window, wl_shm* shm, std::vector<PixelRect>& rects)
{
    if (!window.configured) {
        return;
    }
    // Until a buffer comes back from the compositor, the changes wait.
    wl_buffer* buffer = window.buffers.Commit(shm, Picture(window, shm), rects);
    if (buffer == nullptr) {
        return;
    }
    JoinRuns(rects);
    wl_surface_attach(window.surface, buffer, 0, 0);
    for (const PixelRect& rect : rects) {
        Damage(window, rect);
    }
    wl_surface_commit(window.surface);
}

}  // namespace platform::wayland
