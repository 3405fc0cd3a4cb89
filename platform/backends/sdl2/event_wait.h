// How the SDL2 backend waits for the next event or tick, and what it does
// when the X display goes away under it.
//
// Under X11 the wait is on the display's connection itself: SDL's own
// wait asks Xlib for events a dozen times, each a system call, before it
// sleeps, and the loop waits twenty times a second. The quit signals
// (SIGINT, SIGTERM) are held back and waited for beside it, so that one
// that comes just before it still cuts it short instead of waiting for the
// next X event; taking one starts the quit deadline (shared/
// quit_deadline.h), as the program's end may wait on an X server that no
// longer answers. Other video drivers get SDL's own wait, in which SDL's
// handlers take them.
#pragma once

#include <SDL.h>

#include <csignal>

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own name for a display

namespace platform {

// Under X11: a lost display, and the program's window destroyed by another
// client, end the program with one line on standard error and status 1,
// where Xlib would print two lines, or five, and exit. Set before SDL
// starts, whose own handler passes on to it. Never fails.
void WatchTheDisplay();

// Standard error is held while SDL starts, and `real` is where it goes
// (-1 once it is given back): a display lost meanwhile is said there.
// Never fails.
void HoldingStandardError(int real);

class EventWait {
public:
    using Handler = void (*)(const SDL_Event& event);

    // Waits for `window`'s events, handing each to `handle`. The signal
    // mask is the caller's again when the wait goes.
    EventWait(SDL_Window* window, Handler handle);
    ~EventWait();
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;

    // Blocks until an event may have come or `timeout` ms have passed (-1:
    // until an event), then handles every event there is.
    void Wait(int timeout);

private:
    Handler handle_;
    _XDisplay* display_ = nullptr;
    // The caller's signal mask, and that mask less SIGINT and SIGTERM,
    // the one to wait with where SDL's handlers take them.
    sigset_t outside_{};
    sigset_t waiting_{};
    // The quit signals, under X11; -1 elsewhere.
    int quit_ = -1;
};

}  // namespace platform
