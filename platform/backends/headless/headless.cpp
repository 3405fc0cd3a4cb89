// The headless backend (headless.h): forms on pixel surfaces in memory,
// a clock that the caller steps (or the real one, for a program run on
// it), and sizes that the caller sets.
//
// What it does:
// - placements: any, and none applied: a form is its outer size in memory
// - full screen: no
// - saver: no
// - idle: none: there is no seat to watch
// - icon: none
// - decorations: none: the client area is the whole frame
// - input: none; SIGINT and SIGTERM end a program's Run()
// - presents: nothing: its caller reads the surface (headless.h)
#include "headless.h"

#include "contract/backend.h"
#include "pixels/memory_window.h"
#include "shared/backend_scaffold.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#if defined(__unix__) && !defined(__wasi__)
#include "shared/quit_signals.h"

#include <pthread.h>

#include <csignal>
#include <ctime>
#endif

namespace platform {

namespace {

struct HeadlessWindow : MemoryWindow {
    using MemoryWindow::MemoryWindow;
    bool closed = false;
};

struct HeadlessBackend : BackendScaffold<HeadlessWindow> {
    static bool Open(const Program& program, std::string& declined);
    static void Run(Window* main);
    static void ShowError(const char* title, const char* message);
    static bool WaitForIdle(unsigned seconds);
    static Window* CreateFormWindow(const std::string& caption, const TFrame& frame);
    static void DestroyFormWindow(Window* window);
    static void SetFrame(Window* window, const TFrame& frame);
    static void ArmTimer(ClockTimer& timer);
};

bool HeadlessBackend::Open(const Program& /*program*/, std::string& /*declined*/)
{
    return true;
}

#if defined(__unix__) && !defined(__wasi__)

// A program on this backend ticks as the others do, on the clock, until a
// handler closes the main form or terminates the application, or SIGINT
// (unless the caller left it ignored) or SIGTERM comes. The tools and
// tests step it themselves (headless.h) and never call this. The signals
// stay held back once it returns: the program is ending, and one that came
// then (a second SIGTERM, say) would end it with 143 instead of the 0 that
// the first one's answer is.
void HeadlessBackend::Run(Window* main)
{
    State& state = TheState();
    const sigset_t quitting = QuitSignals();
    pthread_sigmask(SIG_BLOCK, &quitting, nullptr);
    while (!state.terminated && !WindowOf(main).closed && !state.timers.Empty()) {
        const int timeout = state.timers.Timeout(TimerQueue::Now());
        const timespec limit{timeout / 1000, static_cast<long>(timeout % 1000) * 1000000L};
        if (sigtimedwait(&quitting, nullptr, &limit) > 0) {
            break;
        }
        state.timers.TickDue(TimerQueue::Now());
    }
}

#else

// Where no program runs on this backend (Windows, WASI: theirs are their
// own), the ticks come as fast as they are handled.
void HeadlessBackend::Run(Window* main)
{
    State& state = TheState();
    while (!state.terminated && !WindowOf(main).closed && !state.timers.Empty()) {
        state.timers.TickAll();
    }
}

#endif

// The message alone: the tools on this backend say who they are.
void HeadlessBackend::ShowError(const char* /*title*/, const char* message)
{
    std::fputs(message, stderr);
    std::fputc('\n', stderr);
}

bool HeadlessBackend::WaitForIdle(unsigned /*seconds*/)
{
    const char* const why = "cannot tell when the seat is idle: a program in memory has no seat";
#if defined(__cpp_exceptions)
    throw EPlatformError(why);
#else
    // A build without exceptions stops where an error happens.
    ShowError(nullptr, why);
    std::abort();
#endif
}

Window* HeadlessBackend::CreateFormWindow(const std::string& /*caption*/, const TFrame& frame)
{
    return Adopt(std::make_unique<HeadlessWindow>(frame));
}

void HeadlessBackend::DestroyFormWindow(Window* window)
{
    Forget(window);
}

void HeadlessBackend::SetFrame(Window* window, const TFrame& frame)
{
    WindowOf(window).Place(frame);
}

void HeadlessBackend::ArmTimer(ClockTimer& timer)
{
    // No clock: every tick is the caller's.
    TheState().timers.Arm(timer, 0);
}

}  // namespace

PARTICULES_DEFINE_BACKEND(headless, HeadlessBackend)

namespace headless {

void Tick()
{
    HeadlessBackend::TheState().timers.TickAll();
}

void Resize(Window* form, std::int32_t width, std::int32_t height)
{
    HeadlessWindow& window = HeadlessBackend::WindowOf(form);
    TFrame frame = window.frame;
    frame.Width = width;
    frame.Height = height;
    window.Place(frame);
    window.target.surface.Clear();
}

PixelSurface& Surface(Window* form)
{
    return HeadlessBackend::WindowOf(form).target.surface;
}

}  // namespace headless
}  // namespace platform
