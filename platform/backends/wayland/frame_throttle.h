// The frame asked of the compositor with a surface's last commit: until it
// is done, nothing more is committed. A compositor asks for no frame of a
// surface that nobody sees, so that a hidden window draws only on its
// canvas, and shows every change at once when it is seen again.
#pragma once

#include <cstdint>

struct wl_callback;
struct wl_callback_listener;
struct wl_surface;

namespace platform::wayland {

class FrameThrottle {
public:
    FrameThrottle() = default;
    // The frame asked for goes with it.
    ~FrameThrottle() { Forget(); }
    FrameThrottle(const FrameThrottle&) = delete;
    FrameThrottle& operator=(const FrameThrottle&) = delete;

    // Whether a commit may go: no frame was asked for, or it is done.
    // Never fails.
    bool MayCommit() const { return pending_ == nullptr; }
    // Asks for the frame after the next commit of `surface`. Never fails.
    void AskAfterCommit(wl_surface* surface);
    // Forgets the frame asked for, as the surface that it was asked of
    // goes: the compositor will never say it is done. Never fails.
    void Forget();

private:
    static void Done(void* data, wl_callback* callback, std::uint32_t time);
    static const wl_callback_listener kListener;

    wl_callback* pending_ = nullptr;
};

}  // namespace platform::wayland
