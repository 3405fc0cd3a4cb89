// The input that leaves a full-screen window of its own on Wayland: Escape
// and q, as the seat's keymap names them (so q is where the layout puts
// it), a click and a touch end the program as its close button would.
#pragma once

#include "seat_devices.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform {

class LeavingInput {
public:
    // Listens to `seat`'s keyboard, pointer and touch, once it has them;
    // `left` becomes true when Escape or q is pressed, a button is pressed
    // or the screen is touched. The seat outlives this.
    LeavingInput(wl_seat* seat, bool& left);
    ~LeavingInput();
    LeavingInput(const LeavingInput&) = delete;
    LeavingInput& operator=(const LeavingInput&) = delete;

private:
    friend struct LeavingInputEvents;

    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    bool& left_;
    // The devices' listeners are given this object.
    SeatDevices devices_;
};

}  // namespace platform
