// Presenting a Wayland window (present.h).
#include "present.h"

#include "pixels/changed_tiles.h"
#include "scale.h"

#include <wayland-client.h>

#include <cstdint>

namespace platform::wayland {

namespace {

void FrameDone(void* data, wl_callback* callback, std::uint32_t /*time*/)
{
    auto& window = *static_cast<WaylandWindow*>(data);
    wl_callback_destroy(callback);
    window.pendingFrame = nullptr;
}

constexpr wl_callback_listener kFrameListener{FrameDone};

}  // namespace

void Present(WaylandWindow& window, wl_shm* shm, std::vector<PixelRect>& rects)
{
    // Until the compositor asks for the next frame, the changes wait: a
    // window that nobody sees costs the canvas's drawing and no picture.
    if (!window.configured || window.pendingFrame != nullptr) {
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
    window.pendingFrame = wl_surface_frame(window.surface);
    wl_callback_add_listener(window.pendingFrame, &kFrameListener, &window);
    wl_surface_commit(window.surface);
}

void ForgetFrame(WaylandWindow& window)
{
    if (window.pendingFrame != nullptr) {
        wl_callback_destroy(window.pendingFrame);
        window.pendingFrame = nullptr;
    }
}

}  // namespace platform::wayland
