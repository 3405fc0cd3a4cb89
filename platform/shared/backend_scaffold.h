// What every backend keeps the same way, as SDL's core keeps it for its
// video drivers: the session's state, the list of its windows, its armed
// timers, and the contract's functions that need nothing of a window
// system. A backend is a struct derived from
// BackendScaffold<ItsWindow, ItsState> that declares the contract's
// functions which are its own; each hides the scaffold's of the same name,
// and the table (PARTICULES_DEFINE_BACKEND) takes the scaffold's for the
// rest. A new backend writes only what its window system does.
#pragma once

#include "contract/backend.h"
#include "shared/timer_queue.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#ifdef __GLIBC__
#include <cerrno>  // program_invocation_short_name
#endif

namespace platform {

// A backend that keeps nothing of its own beyond the scaffold's.
struct NoOwnState {};

// `WindowType` derives from Window and has the `target` that the canvas
// draws on; the default CloseFormWindow() also wants its `closed` flag,
// which Run() watches. `OwnState` is what the backend keeps of its session
// besides.
template <class WindowType, class OwnState = NoOwnState>
class BackendScaffold {
public:
    struct State : OwnState {
        // The windows made and not yet destroyed, in the order they were
        // made: what a backend presents, and looks an event's window up in.
        std::vector<WindowType*> windows;
        // The armed timers, for a backend whose clock is the steady one
        // (or, headless, its caller's steps). Win32's are the system's.
        TimerQueue timers;
        // Terminate() was called: Run() returns once the event or tick in
        // progress is handled.
        bool terminated = false;
    };

    // Never destroyed: forms and timers may be released by static
    // destructors after everything else has gone. Made at the first call,
    // which the check below takes for a start-up's.
    static State& TheState()
    {
        // NOLINTNEXTLINE(bugprone-dynamic-static-initializers)
        static auto* const state = new State;
        return *state;
    }

    static WindowType& WindowOf(Window* window) { return *static_cast<WindowType*>(window); }

    // Lists a window that is made whole, and hands it over as the
    // contract's handle. Never fails but for memory.
    static WindowType* Adopt(std::unique_ptr<WindowType> window)
    {
        TheState().windows.push_back(window.get());
        return window.release();
    }

    // Takes `window` off the list and gives it back to be torn down: it
    // goes when the pointer does. Never fails.
    static std::unique_ptr<WindowType> Forget(Window* window)
    {
        WindowType* const owned = &WindowOf(window);
        auto& windows = TheState().windows;
        windows.erase(std::remove(windows.begin(), windows.end(), owned), windows.end());
        return std::unique_ptr<WindowType>(owned);
    }

    // ---- The contract, where a backend has nothing of its own to do ----

    static void Close() {}

    static void Terminate() { TheState().terminated = true; }

    // A line on standard error, after the name that the program was run
    // under.
    static void ShowError(const char* /*title*/, const char* message)
    {
#ifdef __GLIBC__
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message);
#else
        std::fprintf(stderr, "%s\n", message);
#endif
    }

    static void ShowMessage(const char* /*title*/, const char* text)
    {
        std::puts(text);
    }

    static void CloseFormWindow(Window* window)
    {
        WindowOf(window).closed = true;
    }

    static CanvasTarget& GetCanvasTarget(Window* window)
    {
        return WindowOf(window).target;
    }

    static void ArmTimer(ClockTimer& timer)
    {
        TheState().timers.Arm(timer, TimerQueue::Now());
    }

    static void DisarmTimer(ClockTimer& timer)
    {
        TheState().timers.Disarm(timer);
    }
};

}  // namespace platform
