// Presenting a Wayland window (present.h).
#include "present.h"

#include "pixels/changed_tiles.h"
#include "scale.h"

#include <wayland-client.h>

namespace platform::wayland {

void Present(WaylandWindow& window, wl_shm* shm, std::vector<PixelRect>& rects)
{
    // Until the compositor asks for the next frame, the changes wait: a
    // window that nobody sees costs the canvas's drawing and no picture.
    if (!window.configured || !window.surface->frame.MayCommit()) {
        return;
    }
    TakeWantedScale(window);
    // Until a buffer comes back from the compositor, the changes wait.
    wl_buffer* buffer = CommitPicture(window, shm, rects);
    if (buffer == nullptr) {
        return;
    }
    JoinRuns(rects);
    wl_surface* surface = window.surface->WlSurface();
    wl_surface_attach(surface, buffer, 0, 0);
    for (const PixelRect& rect : rects) {
        Damage(window, rect);
    }
    window.surface->frame.AskAfterCommit(surface);
    wl_surface_commit(surface);
}

}  // namespace platform::wayland
