#include "headless.h"

#include "../backend.h"
#include "../memory_window.h"
#include "../timer.h"
#include "../timer_queue.h"

#include <cstdio>

namespace platform {

namespace {

struct HeadlessWindow : MemoryWindow {
    using MemoryWindow::MemoryWindow;
    bool closed = false;
};

HeadlessWindow& Of(Window* window)
{
    return *static_cast<HeadlessWindow*>(window);
}

struct State {
    TimerQueue timers;
    bool terminated = false;
};

// Never destroyed: timers and forms may still be released by static
// destructors after everything else has gone.
State& TheState()
{
    static auto* const state = new State;
    return *state;
}

bool Open(const TPlacement& /*placement*/)
{
    return true;
}

void Close() {}

void Run(TForm& mainForm)
{
    State& state = TheState();
    // With no real clock the ticks come as fast as they are handled, until
    // a handler closes the main form or terminates the application.
    while (!state.terminated && !Of(mainForm.WindowHandle()).closed && !state.timers.Empty()) {
        headless::Tick();
    }
}

void Terminate()
{
    TheState().terminated = true;
}

void ShowError(const char* message)
{
    std::fputs(message, stderr);
    std::fputc('\n', stderr);
}

void ShowMessage(const char* text)
{
    std::puts(text);
}

Window* CreateFormWindow(TForm& /*form*/, const TFrame& frame)
{
    return new HeadlessWindow(frame);
}

void DestroyFormWindow(Window* window)
{
    delete &Of(window);
}

void SetFrame(Window* window, const TFrame& frame)
{
    Of(window).Place(frame);
}

void CloseFormWindow(Window* window)
{
    Of(window).closed = true;
}

CanvasTarget& GetCanvasTarget(Window* window)
{
    return Of(window).target;
}

void ArmTimer(TTimer& timer)
{
    // No clock: every tick is the caller's.
    TheState().timers.Arm(timer, 0);
}

void DisarmTimer(TTimer& timer)
{
    TheState().timers.Disarm(timer);
}

}  // namespace

PARTICULES_DEFINE_BACKEND(headless)

namespace headless {

void Tick()
{
    TheState().timers.TickAll();
}

void Resize(TForm& form, std::int32_t width, std::int32_t height)
{
    HeadlessWindow& window = Of(form.WindowHandle());
    TFrame frame = window.frame;
    frame.Width = width;
    frame.Height = height;
    window.Place(frame);
    window.target.surface.Clear();
}

PixelSurface& Surface(TForm& form)
{
    return Of(form.WindowHandle()).target.surface;
}

}  // namespace headless
}  // namespace platform
