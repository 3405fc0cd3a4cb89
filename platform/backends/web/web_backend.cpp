// The web backend (web.h): the main form on the page's canvas, its clock
// the page's, and the module's exported entry points.
//
// What it does:
// - placements: any, and none applied: the main form is the page's canvas
// - full screen: the page's own (its button, or F)
// - saver: no
// - idle: none: a page is not told when its user is idle
// - icon: the page's
// - decorations: none: the page shows the caption over the canvas
// - input: none of the program's: the page resizes the canvas
// - presents: the changed rectangles of the module's memory, put on the canvas, while the page is shown
#include "web.h"

#include "contract/backend.h"
#include "pixels/memory_window.h"
#include "shared/backend_scaffold.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The page's side; see web.h.
#define PARTICULES_IMPORT(name) __attribute__((import_module("page"), import_name(#name)))
extern "C" {
PARTICULES_IMPORT(run) void page_run();
PARTICULES_IMPORT(close) void page_close();
PARTICULES_IMPORT(arm_timer) void page_arm_timer(std::uint32_t id, std::uint32_t interval);
PARTICULES_IMPORT(disarm_timer) void page_disarm_timer(std::uint32_t id);
PARTICULES_IMPORT(set_caption) void page_set_caption(const char* text, std::size_t length);
PARTICULES_IMPORT(set_size) void page_set_size(std::int32_t width, std::int32_t height);
PARTICULES_IMPORT(set_icon) void page_set_icon(const std::uint32_t* pixels, std::int32_t size);
PARTICULES_IMPORT(present)
void page_present(const std::uint32_t* pixels, std::int32_t width, std::int32_t height,
                  const platform::PixelRect* rects, std::size_t count);
PARTICULES_IMPORT(show_error) void page_show_error(const char* text, std::size_t length);
PARTICULES_IMPORT(hidden) std::int32_t page_hidden();
}
#undef PARTICULES_IMPORT

}  // namespace

namespace platform {

// The surface keeps RGBA, the bytes of the page's image data, so that the
// page shows it from the module's memory as it stands.
struct PageWindow : MemoryWindow {
    explicit PageWindow(const TFrame& created) : MemoryWindow(created) { target.surface.SetLayout(PixelLayout::Rgba); }
};

namespace {

struct WebState {
    PageWindow* canvas = nullptr;
    // The changed rectangles of a frame, kept to spare an allocation.
    std::vector<PixelRect> rects;
    bool running = false;
    // What Open() was told.
    TIcon icon;
};

// The page's timers are named by a 32-bit number: the timer's address,
// whole on wasm32.
static_assert(sizeof(void*) == sizeof(std::uint32_t), "a timer's id is its address, which must fit in 32 bits");

std::uint32_t TimerId(const ClockTimer& timer)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&timer));
}

// The page's clock drives the timers, one call per timer: the queue only
// says which are armed. The state lives as long as the page, which may
// call in for as long as it is open.
struct WebBackend : BackendScaffold<PageWindow, WebState> {
    static bool Open(const Program& program, std::string& /*declined*/)
    {
        TheState().icon = program.icon;
        return true;
    }
    static void Run(Window* main);
    static void Terminate()
    {
        TheState().running = false;
        page_close();
    }
    static void ShowError(const char* /*title*/, const char* message)
    {
        page_show_error(message, std::strlen(message));
    }
    static bool WaitForIdle(unsigned seconds);
    static Window* CreateFormWindow(const std::string& caption, const TFrame& frame);
    static void DestroyFormWindow(Window* handle);
    static void SetFrame(Window* handle, const TFrame& frame);
    static void CloseFormWindow(Window* window)
    {
        if (&WindowOf(window) == TheState().canvas) {
            Terminate();
        }
    }
    static void ArmTimer(ClockTimer& timer)
    {
        TheState().timers.Arm(timer, 0);
        page_arm_timer(TimerId(timer), timer.TickInterval());
    }
    static void DisarmTimer(ClockTimer& timer)
    {
        TheState().timers.Disarm(timer);
        page_disarm_timer(TimerId(timer));
    }
};

using State = WebBackend::State;

// Hands what changed since the last frame to the canvas; nothing while
// the page is hidden, whose changes wait for module_shown().
void Present()
{
    State& state = WebBackend::TheState();
    PageWindow* window = state.canvas;
    if (window == nullptr || !state.running || page_hidden() != 0) {
        return;
    }
    PixelSurface& surface = window->target.surface;
    state.rects.clear();
    surface.TakeChanges([&](const PixelRect& rect) { state.rects.push_back(rect); });
    if (state.rects.empty()) {
        return;
    }
    page_present(surface.Pixels(), surface.Width(), surface.Height(), state.rects.data(), state.rects.size());
}

void ShowIcon(const TIcon& icon)
{
    if (icon.Size <= 0) {
        return;
    }
    // 0xAARRGGBB to RGBA bytes.
    std::vector<std::uint32_t> rgba(icon.Pixels.size());
    std::transform(icon.Pixels.begin(), icon.Pixels.end(), rgba.begin(), SwapRedAndBlue);
    page_set_icon(rgba.data(), icon.Size);
}

// ---- The contract ------------------------------------------------------

void WebBackend::Run(Window* main)
{
    State& state = TheState();
    state.canvas = &WindowOf(main);
    state.running = true;
    Present();
    page_run();
}

// Built without exceptions, the module stops where an error happens.
bool WebBackend::WaitForIdle(unsigned /*seconds*/)
{
    ShowError(nullptr, "cannot tell when the seat is idle: a page is not told");
    std::abort();
}

Window* WebBackend::CreateFormWindow(const std::string& caption, const TFrame& frame)
{
    PageWindow* window = Adopt(std::make_unique<PageWindow>(frame));
    if (TheState().canvas == nullptr) {
        page_set_caption(caption.data(), caption.size());
        ShowIcon(TheState().icon);
        page_set_size(window->frame.Width, window->frame.Height);
        TheState().canvas = window;
    }
    return window;
}

void WebBackend::DestroyFormWindow(Window* handle)
{
    const std::unique_ptr<PageWindow> window = Forget(handle);
    State& state = TheState();
    if (state.canvas == window.get()) {
        state.canvas = nullptr;
        state.running = false;
    }
}

void WebBackend::SetFrame(Window* handle, const TFrame& frame)
{
    PageWindow* window = &WindowOf(handle);
    if (window->Place(frame)) {
        if (window == TheState().canvas) {
            page_set_size(window->frame.Width, window->frame.Height);
        }
    }
}

}  // namespace

PARTICULES_DEFINE_BACKEND(web, WebBackend)

}  // namespace platform

using platform::WebBackend;

// wasi-libc's __main_void: it asks the runtime for the arguments
// (args_get) and calls the program's main(argc, argv), which clang emits
// as __main_argc_argv. A command module's _start would call it; this is a
// reactor, which has none, so the page's start does.
extern "C" int __main_void();  // NOLINT(bugprone-reserved-identifier): wasi-libc's own name

int module_start()
{
    return __main_void();
}

void module_timer(std::uint32_t id)
{
    // The id is the timer's address, compared and never followed until the
    // queue says that timer is still armed.
    auto* timer =
        reinterpret_cast<platform::ClockTimer*>(static_cast<std::uintptr_t>(id));  // NOLINT(performance-no-int-to-ptr)
    if (!WebBackend::TheState().timers.Armed(timer) || !WebBackend::TheState().running) {
        return;
    }
    timer->Tick();
    platform::Present();
}

void module_shown()
{
    platform::Present();
}

void module_resize(std::int32_t width, std::int32_t height)
{
    platform::PageWindow* window = WebBackend::TheState().canvas;
    if (window == nullptr) {
        return;
    }
    // The page's size is the form's, read back as the surface has it.
    TFrame frame = window->frame;
    frame.Width = width;
    frame.Height = height;
    if (!window->Place(frame)) {
        window->target.surface.Clear();
    }
    platform::Present();
}
