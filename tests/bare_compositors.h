// The compositors that the tests start only to see how the program meets
// them, with nothing to ask of them: weston, which offers no idle protocol
// and has no input devices, and cage, which leaves decorations to the
// client and makes its one window full screen.
#pragma once

#include "wayland_session.h"

namespace waylandtest {

class Weston final : public Compositor {
public:
    // Starts weston headless on "wayland-weston", with no configuration and
    // no idle time; throws when it does not start.
    Weston();
};

class Cage final : public Compositor {
public:
    // Starts cage headless with one client of its own that never ends;
    // throws when it does not start.
    Cage();
    // Its client outlives it: it goes first.
    ~Cage();
    Cage(const Cage&) = delete;
    Cage& operator=(const Cage&) = delete;
};

}  // namespace waylandtest
