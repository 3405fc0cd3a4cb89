// A surface's frame throttle (frame_throttle.h).
#include "frame_throttle.h"

#include <wayland-client.h>

namespace platform::wayland {

// Tracks the frame callback asked for in pending_: AskAfterCommit() sets it, and Done() or
// Forget() destroys it and clears the pointer.
const wl_callback_listener FrameThrottle::kListener{FrameThrottle::Done};

void FrameThrottle::Done(void* data, wl_callback* callback, std::uint32_t /*time*/)
{
    wl_callback_destroy(callback);
    static_cast<FrameThrottle*>(data)->pending_ = nullptr;
}

void FrameThrottle::AskAfterCommit(wl_surface* surface)
{
    // The next commit carries the request, so this comes before that commit, and only while
    // pending_ is null.
    pending_ = wl_surface_frame(surface);
    wl_callback_add_listener(pending_, &kListener, this);
}

void FrameThrottle::Forget()
{
    if (pending_ != nullptr) {
        wl_callback_destroy(pending_);
        pending_ = nullptr;
    }
}

}  // namespace platform::wayland
