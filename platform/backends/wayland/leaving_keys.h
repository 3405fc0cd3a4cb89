// The keys that leave a full-screen window of its own on Wayland: Escape
// and q, as the seat's keymap names them (so q is where the layout puts
// it), end the program as its close button would.
#pragma once

struct wl_keyboard;
struct wl_seat;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform {

class LeavingKeys {
public:
    // Listens to `seat`'s keyboard, once it has one; `left` becomes true
    // when Escape or q is pressed. The seat outlives this.
    LeavingKeys(wl_seat* seat, bool& left);
    ~LeavingKeys();
    LeavingKeys(const LeavingKeys&) = delete;
    LeavingKeys& operator=(const LeavingKeys&) = delete;

private:
    friend struct LeavingKeyEvents;

    wl_keyboard* keyboard_ = nullptr;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    bool& left_;
};

}  // namespace platform
