// One desktop of those that the saver, the idle saver and full screen run
// on, for the tests that take the same steps on each, a row a desktop:
// X11 (Xvfb with openbox), sway (with a desktop colour of its own), GNOME
// Shell or KWin, started with the test and ended with it; and what those
// steps ask of it.
#pragma once

#include "process.h"
#include "wayland_session.h"
#include "x11_session.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace desktoptest {

// Waits up to `limit` for `shown` to say `wanted`; whether it did.
template <class Shown>
bool Until(Shown shown, bool wanted, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (shown() != wanted) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// Whether the idle saver `program` shows its saver now: the saver is its
// child process, from its start to its end, which the screen would tell
// too slowly.
bool SaverShows(const testprocess::Process& program);

enum class Kind : std::uint8_t { X11, Sway, Gnome, Kwin };

void PrintTo(Kind kind, std::ostream* out);

class Desktop {
public:
    // Starts the desktop, with one 1280 x 720 output (X11: 1280 x 1024).
    // Throws when it does not start.
    explicit Desktop(Kind kind);

    Kind kind() const { return kind_; }

    // The program with `arguments`, as the desktop's user, its standard
    // error in `errors`.
    std::unique_ptr<testprocess::Process> Start(const std::vector<std::string>& arguments,
                                                const std::string& errors) const;

    // Input as a person gives it, through the desktop's own input path
    // (X11: xdotool; sway: wtype, keys only; GNOME: its remote desktop;
    // KWin: its fake input): "key" (an a), "escape", "q", "click",
    // "wheel", "move" (past a saver's jitter) or "touch" (KWin). True once
    // it was given.
    bool Send(const std::string& input) const;

    // Whether something covers the whole screen, as a saver or a full
    // screen does: X11, a window titled Form1 is mapped; sway, no pixel of
    // the desktop's colour shows; GNOME and KWin, the focused window is the
    // output's size.
    bool Covered() const;

    // The share of the screen's pixels that are not `colour` (0xRRGGBB),
    // in one capture of it all (X11, sway); -1 where it cannot be taken.
    double NotOfColour(std::uint32_t colour) const;

    // A keyboard on the seat, as every session has one, until the handle
    // goes: sway's virtual keyboard (wtype, idle); null elsewhere (X11's
    // and the desktops' seats have theirs).
    std::unique_ptr<testprocess::Process> StartKeyboard() const;
    // The user's lock screen, in plain green, until the handle goes (which
    // ends it as a crash would, and unlocks the seat): X11, i3lock; sway,
    // swaylock. Null elsewhere.
    std::unique_ptr<testprocess::Process> StartLock() const;

private:
    Kind kind_;
    std::unique_ptr<x11test::Session> x11_;
    std::unique_ptr<waylandtest::Compositor> wayland_;
};

}  // namespace desktoptest
