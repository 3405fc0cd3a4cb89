// The Win32 backend: each form is a window of the system's own, with its
// frame, its exposure and its clock, and the canvas is the pixel surface
// that the other pixel backends draw in, held in a DIB section and shown
// after each tick where it changed (dib_canvas.h). This file holds the
// contract; the window class and its procedure are window_class.h's, the
// clock clock.h's, a preview's placement preview.h's, a saver's input
// rules saver_input.h's, and what is said to the user system_messages.h's.
//
// What it does:
// - placements: the designed window, full screen and a preview in another window; declines the root
// - full screen: a topmost popup over the virtual screen, for the saver (/s)
// - saver: that popup; a key, a button or a move ends it
// - idle: none: Windows starts its screen savers itself (particules.scr)
// - icon: the program's resource
// - decorations: the system's
// - input: keys, buttons and moves for the saver; the close box
// - presents: a DIB section, one BitBlt a changed run, while the window is not minimised
//
// Width and Height are the outer window rectangle, kept from the window's
// own messages so that reading them costs no system call. An exposure is
// painted from the canvas, so the window always shows what it holds.
// Timers are waitable timers that the message loop waits on (clock.h);
// while the system runs a loop of its own (a window moved or sized, a
// menu, an error box), a system timer ticks those that are due.

#include "contract/backend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

// Last: they include windows_api.h, whose macros would rename what the
// library's headers declare.
#include "clock.h"
#include "preview.h"
#include "system_messages.h"
#include "window_class.h"

namespace platform {

namespace {

struct Win32Backend : Win32Scaffold {
    static bool Open(const Program& program, std::string& declined);
    static void Close();
    static void Run(Window* mainWindow);
    static void Terminate();
    static void ShowError(const char* title, const char* message);
    static void ShowMessage(const char* title, const char* text);
    static bool WaitForIdle(unsigned seconds);
    static Window* CreateFormWindow(const std::string& caption, const TFrame& frame);
    static void DestroyFormWindow(Window* handle);
    static void SetFrame(Window* handle, const TFrame& frame);
    static void CloseFormWindow(Window* window);
    static void ArmTimer(ClockTimer& timer);
    static void DisarmTimer(ClockTimer& timer);
};

// ---- The contract ------------------------------------------------------

bool Win32Backend::Open(const Program& program, std::string& declined)
{
    if (TheState().initialized) {
        return true;
    }
    if (program.placement.Kind == TPlacement::TKind::Root) {
        declined = "cannot open a window: no window here is the desktop's own";
        return false;
    }
    RegisterFormClass(program);
    return true;
}

void Win32Backend::Close()
{
    UnregisterFormClass();
}

void Win32Backend::Run(Window* mainWindow)
{
    Win32Window& main = WindowOf(mainWindow);
    TheState().main = &main;
    ShowWindow(main.hwnd, SW_SHOWNORMAL);
    UpdateWindow(main.hwnd);
    // Closing the main window and Terminate() both post WM_QUIT.
    while (ClockTimer* due = NextTick()) {
        if (!main.closed) {
            Tick(*due);
        }
    }
}

void Win32Backend::Terminate()
{
    PostQuitMessage(0);
}

void Win32Backend::ShowError(const char* title, const char* message)
{
    TickInSystemLoop(true);
    ShowErrorBox(title, message);
    TickInSystemLoop(false);
}

void Win32Backend::ShowMessage(const char* title, const char* text)
{
    ShowMessageBox(title, text);
}

bool Win32Backend::WaitForIdle(unsigned /*seconds*/)
{
    throw EPlatformError("cannot tell when the seat is idle: Windows starts its screen savers itself");
}

// Where a new window goes and how: its rectangle in device pixels, its
// styles, and its parent (a preview's host).
struct WindowPlace {
    RECT rect{};
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD extended = 0;
    HWND parent = nullptr;
};

// The place of `window` for the program's placement, the designed frame
// at `dpi`: a preview a child over its host's client area (or a popup that
// the host owns), a saver or full screen a topmost popup over every
// monitor. Throws EPlatformError when the host is no window.
WindowPlace PlaceWindow(Win32Window& window, const TPlacement& placement, const TFrame& frame, int dpi)
{
    WindowPlace place;
    place.rect = RECT{ToDevice(frame.Left, dpi), ToDevice(frame.Top, dpi), 0, 0};
    place.rect.right = place.rect.left + ToDevice(frame.Width, dpi);
    place.rect.bottom = place.rect.top + ToDevice(frame.Height, dpi);
    switch (placement.Kind) {
    case TPlacement::TKind::Inside:
        // The handle as Windows wrote it on the command line.
        place.parent =
            reinterpret_cast<HWND>(static_cast<std::uintptr_t>(placement.Host));  // NOLINT(performance-no-int-to-ptr)
        if (IsWindow(place.parent) == 0 || GetClientRect(place.parent, &place.rect) == 0) {
            throw EPlatformError("cannot draw in window " + std::to_string(placement.Host) +
                                 ": there is no such window");
        }
        window.host = place.parent;
        window.preview = true;
        place.style = WS_CHILD;
        if (PreviewOverHost()) {
            // Owned by the host, so above it and gone with it.
            window.overHost = true;
            place.rect = HostClientArea(place.parent);
            place.style = WS_POPUP;
            place.extended = WS_EX_TOOLWINDOW;
        }
        break;
    case TPlacement::TKind::FullScreen:
        place.rect = VirtualScreen();
        place.style = WS_POPUP;
        place.extended = WS_EX_TOPMOST;
        window.endsOnInput = placement.ScreenSaver;
        break;
    case TPlacement::TKind::Designed:
    case TPlacement::TKind::Root:
        break;
    }
    return place;
}

Window* Win32Backend::CreateFormWindow(const std::string& caption, const TFrame& frame)
{
    // A program that never opened the session gets the library's defaults.
    Win32State& state = TheState();
    if (!state.initialized) {
        RegisterFormClass(Program{});
    }
    auto window = std::make_unique<Win32Window>();
    const TPlacement& placement = state.program.placement;
    window->placement = placement.Kind;
    // Placed at the system's DPI, as the window's own is not known until
    // it exists.
    const int dpi = SystemDpi();
    const WindowPlace place = PlaceWindow(*window, placement, frame, dpi);
    window->hwnd =
        CreateWindowExA(place.extended, FormClassName(), caption.c_str(), place.style, place.rect.left, place.rect.top,
                        place.rect.right - place.rect.left, place.rect.bottom - place.rect.top, place.parent, nullptr,
                        GetModuleHandleA(nullptr), nullptr);
    if (window->hwnd == nullptr) {
        // Read before the window goes, which may set it anew.
        const DWORD error = GetLastError();
        throw EPlatformError(std::string("cannot create the window: ") + SystemMessage(error));
    }
    window->dc = GetDC(window->hwnd);
    window->target.surface.SetLayout(PixelLayout::Xrgb);
    window->dpi = WindowDpi(window->hwnd);
    Win32Window* made = Adopt(std::move(window));
    if (made->placement == TPlacement::TKind::Designed && made->dpi != dpi) {
        // Made on a monitor of another DPI than the system's: the form's
        // size at this one.
        SetWindowPos(made->hwnd, nullptr, ToDevice(frame.Left, made->dpi), ToDevice(frame.Top, made->dpi),
                     ToDevice(frame.Width, made->dpi), ToDevice(frame.Height, made->dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ReadFrame(*made);
    try {
        FitCanvas(*made);
    } catch (...) {
        DestroyFormWindow(made);
        throw;
    }
    return made;
}

void Win32Backend::DestroyFormWindow(Window* handle)
{
    const std::unique_ptr<Win32Window> window = Forget(handle);
    if (TheState().main == window.get()) {
        TheState().main = nullptr;
    }
    ::DestroyWindow(window->hwnd);
}

void Win32Backend::SetFrame(Window* handle, const TFrame& frame)
{
    Win32Window* window = &WindowOf(handle);
    // Only a window framed as designed is the form's to move and size.
    if (window->placement != TPlacement::TKind::Designed) {
        return;
    }
    const int dpi = window->dpi;
    SetWindowPos(window->hwnd, nullptr, ToDevice(frame.Left, dpi), ToDevice(frame.Top, dpi), ToDevice(frame.Width, dpi),
                 ToDevice(frame.Height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    ReadFrame(*window);
}

void Win32Backend::CloseFormWindow(Window* window)
{
    PostMessageA(WindowOf(window).hwnd, WM_CLOSE, 0, 0);
}

void Win32Backend::ArmTimer(ClockTimer& timer)
{
    ArmClock(timer);
}

void Win32Backend::DisarmTimer(ClockTimer& timer)
{
    DisarmClock(timer);
}

}  // namespace

PARTICULES_DEFINE_BACKEND(win32, Win32Backend)

}  // namespace platform
