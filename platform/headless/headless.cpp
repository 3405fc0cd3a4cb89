#include "headless.h"

#include "../application.h"
#include "../backend.h"
#include "../pixel_canvas.h"
#include "../timer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace platform {

struct Window {
    TFrame frame;
    CanvasTarget target;
    bool closed = false;
};

namespace {

struct State {
    std::vector<TTimer*> timers;
    // The timers of the tick in progress, kept to spare an allocation.
    std::vector<TTimer*> ticking;
    bool terminated = false;
};

// Never destroyed: timers and forms may still be released by static
// destructors after everything else has gone.
State& TheState()
{
    static auto* const state = new State;
    return *state;
}

std::int32_t NotNegative(std::int32_t value)
{
    return std::max<std::int32_t>(value, 0);
}

}  // namespace

void Initialize() {}

void Finalize() {}

void Run(TForm& mainForm)
{
    State& state = TheState();
    state.terminated = false;
    // With no real clock the ticks come as fast as they are handled, until
    // a handler closes the main form or terminates the application.
    while (!state.terminated && !mainForm.WindowHandle()->closed && !state.timers.empty()) {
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

Window* CreateFormWindow(TForm& /*form*/, const TFrame& frame)
{
    auto* window = new Window;
    window->frame = frame;
    window->target.surface.Resize(NotNegative(frame.Width), NotNegative(frame.Height));
    return window;
}

void DestroyFormWindow(Window* window)
{
    delete window;
}

TFrame GetFrame(const Window* window)
{
    return window->frame;
}

void SetFrame(Window* window, const TFrame& frame)
{
    const bool resized = frame.Width != window->frame.Width || frame.Height != window->frame.Height;
    window->frame = frame;
    if (resized) {
        window->target.surface.Resize(NotNegative(frame.Width), NotNegative(frame.Height));
    }
}

void CloseFormWindow(Window* window)
{
    window->closed = true;
}

CanvasTarget& GetCanvasTarget(Window* window)
{
    return window->target;
}

void ArmTimer(TTimer& timer)
{
    TheState().timers.push_back(&timer);
}

void DisarmTimer(TTimer& timer)
{
    auto& timers = TheState().timers;
    timers.erase(std::remove(timers.begin(), timers.end(), &timer), timers.end());
}

namespace headless {

void Tick()
{
    // A handler may start, stop or free timers: tick those running when
    // the tick began and still running when their turn comes.
    State& state = TheState();
    state.ticking.assign(state.timers.begin(), state.timers.end());
    for (TTimer* timer : state.ticking) {
        if (std::find(state.timers.begin(), state.timers.end(), timer) != state.timers.end()) {
            timer->Timer();
        }
    }
}

void Resize(TForm& form, std::int32_t width, std::int32_t height)
{
    Window* window = form.WindowHandle();
    TFrame frame = window->frame;
    frame.Width = width;
    frame.Height = height;
    SetFrame(window, frame);
    window->target.surface.Clear();
}

PixelSurface& Surface(TForm& form)
{
    return form.WindowHandle()->target.surface;
}

std::uint64_t LinesDrawn(TForm& form)
{
    return form.WindowHandle()->target.lines;
}

}  // namespace headless
}  // namespace platform
