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
// - presents: a DIB section, one BitBlt a changed run
//
// Width and Height are the outer window rectangle, kept from the window's
// own messages so that reading them costs no system call. An exposure is
// painted from the canvas, so the window always shows what it holds.
// Timers are waitable timers that the message loop waits on (clock.h);
// while the system runs a loop of its own (a window moved or sized, a
// menu, an error box), a system timer ticks those that are due.

#include "contract/backend.h"

#include <algorithm>
#include <cstdint>
#include <string>

// Last: they include windows_api.h, whose macros would rename what the
// library's headers declare.
#include "clock.h"
#include "preview.h"
#include "system_messages.h"
#include "window_class.h"

namespace platform {

namespace {

// ---- The contract ------------------------------------------------------

bool Open(const Program& program, std::string& declined)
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

void Close()
{
    UnregisterFormClass();
}

void Run(Window* mainWindow)
{
    Win32Window& main = Win32WindowOf(mainWindow);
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

void Terminate()
{
    PostQuitMessage(0);
}

void ShowError(const char* title, const char* message)
{
    TickInSystemLoop(true);
    ShowErrorBox(title, message);
    TickInSystemLoop(false);
}

void ShowMessage(const char* title, const char* text)
{
    ShowMessageBox(title, text);
}

bool WaitForIdle(unsigned /*seconds*/)
{
    throw EPlatformError("cannot tell when the seat is idle: Windows starts its screen savers itself");
}

void DestroyFormWindow(Window* handle);

Window* CreateFormWindow(const std::string& caption, const TFrame& frame)
{
    // A program that never opened the session gets the library's defaults.
    Win32State& state = TheState();
    if (!state.initialized) {
        RegisterFormClass(Program{});
    }
    auto* window = new Win32Window;
    const TPlacement& placement = state.program.placement;
    window->placement = placement.Kind;
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD extended = 0;
    // Placed at the system's DPI, as the window's own is not known until
    // it exists.
    const int dpi = SystemDpi();
    RECT place{ToDevice(frame.Left, dpi), ToDevice(frame.Top, dpi), 0, 0};
    place.right = place.left + ToDevice(frame.Width, dpi);
    place.bottom = place.top + ToDevice(frame.Height, dpi);
    HWND parent = nullptr;
    switch (placement.Kind) {
    case TPlacement::TKind::Inside:
        // A preview: a child covering the host's client area.
        // The handle as Windows wrote it on the command line.
        parent =
            reinterpret_cast<HWND>(static_cast<std::uintptr_t>(placement.Host));  // NOLINT(performance-no-int-to-ptr)
        if (IsWindow(parent) == 0 || GetClientRect(parent, &place) == 0) {
            delete window;
            throw EPlatformError("cannot draw in window " + std::to_string(placement.Host) +
                                 ": there is no such window");
        }
        window->host = parent;
        window->preview = true;
        style = WS_CHILD;
        if (PreviewOverHost()) {
            // Owned by the host, so above it and gone with it.
            window->overHost = true;
            place = HostClientArea(parent);
            style = WS_POPUP;
            extended = WS_EX_TOOLWINDOW;
        }
        break;
    case TPlacement::TKind::FullScreen:
        // Every monitor, over every other window.
        place = RECT{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
        place.right = place.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        place.bottom = place.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
        style = WS_POPUP;
        extended = WS_EX_TOPMOST;
        window->endsOnInput = placement.ScreenSaver;
        break;
    case TPlacement::TKind::Designed:
    case TPlacement::TKind::Root:
        break;
    }
    window->hwnd = CreateWindowExA(extended, FormClassName(), caption.c_str(), style, place.left, place.top,
                                   place.right - place.left, place.bottom - place.top, parent, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    if (window->hwnd == nullptr) {
        // Read before the delete, which may set it anew.
        const DWORD error = GetLastError();
        delete window;
        throw EPlatformError(std::string("cannot create the window: ") + SystemMessage(error));
    }
    window->dc = GetDC(window->hwnd);
    window->target.surface.SetLayout(PixelLayout::Xrgb);
    window->dpi = WindowDpi(window->hwnd);
    state.windows.push_back(window);
    if (window->placement == TPlacement::TKind::Designed && window->dpi != dpi) {
        // Made on a monitor of another DPI than the system's: the form's
        // size at this one.
        SetWindowPos(window->hwnd, nullptr, ToDevice(frame.Left, window->dpi), ToDevice(frame.Top, window->dpi),
                     ToDevice(frame.Width, window->dpi), ToDevice(frame.Height, window->dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ReadFrame(*window);
    try {
        FitCanvas(*window);
    } catch (...) {
        DestroyFormWindow(window);
        throw;
    }
    return window;
}

void DestroyFormWindow(Window* handle)
{
    Win32Window* window = &Win32WindowOf(handle);
    if (TheState().main == window) {
        TheState().main = nullptr;
    }
    auto& windows = TheState().windows;
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    ::DestroyWindow(window->hwnd);
    delete window;
}

void SetFrame(Window* handle, const TFrame& frame)
{
    Win32Window* window = &Win32WindowOf(handle);
    // Only a window framed as designed is the form's to move and size.
    if (window->placement != TPlacement::TKind::Designed) {
        return;
    }
    const int dpi = window->dpi;
    SetWindowPos(window->hwnd, nullptr, ToDevice(frame.Left, dpi), ToDevice(frame.Top, dpi), ToDevice(frame.Width, dpi),
                 ToDevice(frame.Height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    ReadFrame(*window);
}

void CloseFormWindow(Window* window)
{
    PostMessageA(Win32WindowOf(window).hwnd, WM_CLOSE, 0, 0);
}

CanvasTarget& GetCanvasTarget(Window* window)
{
    return Win32WindowOf(window).target;
}

void ArmTimer(ClockTimer& timer)
{
    ArmClock(timer);
}

void DisarmTimer(ClockTimer& timer)
{
    DisarmClock(timer);
}

}  // namespace

PARTICULES_DEFINE_BACKEND(win32)

}  // namespace platform
