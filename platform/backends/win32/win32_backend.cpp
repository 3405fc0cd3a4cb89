// The Win32 backend: each form is a window of the system's own, with its
// frame, its exposure and its clock, and the canvas is the pixel surface
// that the other pixel backends draw in, held in a DIB section and shown
// after each tick where it changed (dib_canvas.h). This file holds the
// contract, the window procedure and the timers; a preview's placement is
// preview.h's, a saver's input rules saver_input.h's, and what is said to
// the user system_messages.h's.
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
// Timers are the thread's own (SetTimer), delivered as WM_TIMER, which the
// system never piles up.

#include "contract/backend.h"
#include "library/timer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// Last: they include windows_api.h, whose macros would
// rename what the library's headers declare.
#include "dib_canvas.h"
#include "preview.h"
#include "saver_input.h"
#include "system_messages.h"

namespace platform {

namespace {

// Its frame is the outer rectangle as the system last reported it.
struct Win32Window : Window {
    HWND hwnd = nullptr;
    CanvasTarget target;
    DibCanvas canvas;
    TPlacement::TKind placement = TPlacement::TKind::Designed;
    // Inside: the host window, which the preview is kept over rather than
    // in where overHost (preview.h). A preview shows the form at the
    // screen's size, shrunk, as the saver would show it.
    HWND host = nullptr;
    bool overHost = false;
    bool preview = false;
    // A screen saver's full screen, which input ends.
    bool endsOnInput = false;
    SaverPointer pointer;
    bool closed = false;
};

Win32Window& Of(Window* window)
{
    return *static_cast<Win32Window*>(window);
}

struct ArmedTimer {
    UINT_PTR id;
    TTimer* timer;
};

struct State {
    bool initialized = false;
    // What Open() was told.
    Program program;
    Win32Window* main = nullptr;
    std::vector<Win32Window*> windows;
    std::vector<ArmedTimer> timers;
};

// Never destroyed: forms and timers may be released by static destructors
// after everything else has gone.
State& TheState()
{
    static auto* const state = new State;
    return *state;
}

void PresentAll()
{
    for (Win32Window* window : TheState().windows) {
        window->canvas.Present(window->target, window->hwnd);
    }
}

Win32Window* FindWindowOf(HWND hwnd)
{
    for (Win32Window* window : TheState().windows) {
        if (window->hwnd == hwnd) {
            return window;
        }
    }
    return nullptr;
}

// Where the saver draws: every monitor.
TFrame ScreenFrame()
{
    return TFrame{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                  GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

void ReadFrame(Win32Window& window)
{
    if (window.preview) {
        window.frame = ScreenFrame();
        return;
    }
    RECT rect{};
    if (GetWindowRect(window.hwnd, &rect) != 0) {
        window.frame = TFrame{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }
}

// A client area of a new size is a new black canvas; a preview's canvas
// is the screen's size whatever its window's.
void FitCanvas(Win32Window& window)
{
    RECT client{};
    if (GetClientRect(window.hwnd, &client) == 0) {
        return;
    }
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const TFrame screen = ScreenFrame();
    window.canvas.Fit(window.target, window.preview ? screen.Width : width, window.preview ? screen.Height : height,
                      width, height);
}

void EndWith(Win32Window& window)
{
    window.closed = true;
    if (TheState().main == &window) {
        PostQuitMessage(0);
    }
}

LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Win32Window* const window = FindWindowOf(hwnd);
    if (window != nullptr && window->endsOnInput) {
        if (message == WM_SETCURSOR) {
            SetCursor(nullptr);
            return TRUE;
        }
        if (EndsTheScreenSaver(window->pointer, message, lParam)) {
            EndWith(*window);
            return 0;
        }
    }
    if (message == WM_DESTROY && window != nullptr && window->placement == TPlacement::TKind::Inside) {
        // The host window went, and took its child with it.
        EndWith(*window);
        return 0;
    }
    if (message == WM_WINDOWPOSCHANGED) {
        // Every move and resize, minimising and restoring included, ends
        // here, before the WM_MOVE and WM_SIZE that follow it.
        if (window != nullptr) {
            ReadFrame(*window);
            try {
                FitCanvas(*window);
            } catch (const EPlatformError& error) {
                // No exception crosses the system's frames: the window
                // ends, as one that cannot be drawn in.
                ShowErrorBox(TheState().program.name.c_str(), error.what());
                EndWith(*window);
            }
        }
    }
    if (message == WM_ERASEBKGND && window != nullptr) {
        // The canvas paints every pixel, black included.
        return 1;
    }
    if (message == WM_PAINT && window != nullptr) {
        PAINTSTRUCT paint{};
        if (HDC dc = BeginPaint(hwnd, &paint); dc != nullptr) {
            window->canvas.Paint(dc, paint.rcPaint);
            EndPaint(hwnd, &paint);
        }
        return 0;
    }
    if (message == WM_CLOSE && window != nullptr) {
        EndWith(*window);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A preview kept over its host follows the host's client area, and ends
// when the host is gone.
void FollowHosts()
{
    for (Win32Window* window : TheState().windows) {
        if (!window->overHost) {
            continue;
        }
        // Its own rectangle: a preview's frame is the screen's.
        RECT now{};
        GetWindowRect(window->hwnd, &now);
        if (!FollowHost(window->hwnd, window->host, now)) {
            EndWith(*window);
        }
    }
}

void CALLBACK TimerProcedure(HWND /*hwnd*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/)
{
    FollowHosts();
    for (const ArmedTimer& armed : TheState().timers) {
        if (armed.id == id) {
            armed.timer->Timer();
            break;
        }
    }
    PresentAll();
}

// The library's own class name where the program names none.
const char* ClassName(const Program& program)
{
    return program.windowClass.empty() ? "TForm" : program.windowClass.c_str();
}

// Registers the forms' window class for `program`.
void RegisterFor(const Program& program)
{
    State& state = TheState();
    state.program = program;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon =
        program.icon.Resource.empty() ? nullptr : LoadIconA(windowClass.hInstance, program.icon.Resource.c_str());
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = ClassName(state.program);
    if (RegisterClassExA(&windowClass) == 0) {
        FailWith("cannot register the window class");
    }
    state.initialized = true;
}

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
    RegisterFor(program);
    return true;
}

void Close()
{
    State& state = TheState();
    if (state.initialized) {
        UnregisterClassA(ClassName(state.program), GetModuleHandleA(nullptr));
        state.initialized = false;
    }
}

void Run(Window* mainWindow)
{
    Win32Window& main = Of(mainWindow);
    TheState().main = &main;
    ShowWindow(main.hwnd, SW_SHOWNORMAL);
    UpdateWindow(main.hwnd);
    MSG message;
    while (!main.closed && GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Terminate()
{
    PostQuitMessage(0);
}

void ShowError(const char* title, const char* message)
{
    ShowErrorBox(title, message);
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
    State& state = TheState();
    if (!state.initialized) {
        RegisterFor(Program{});
    }
    auto* window = new Win32Window;
    const TPlacement& placement = state.program.placement;
    window->placement = placement.Kind;
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD extended = 0;
    RECT place{frame.Left, frame.Top, frame.Left + frame.Width, frame.Top + frame.Height};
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
    window->hwnd = CreateWindowExA(extended, ClassName(state.program), caption.c_str(), style, place.left, place.top,
                                   place.right - place.left, place.bottom - place.top, parent, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    if (window->hwnd == nullptr) {
        // Read before the delete, which may set it anew.
        const DWORD error = GetLastError();
        delete window;
        throw EPlatformError(std::string("cannot create the window: ") + SystemMessage(error));
    }
    window->target.surface.SetLayout(PixelLayout::Xrgb);
    state.windows.push_back(window);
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
    Win32Window* window = &Of(handle);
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
    Win32Window* window = &Of(handle);
    // Only a window framed as designed is the form's to move and size.
    if (window->placement != TPlacement::TKind::Designed) {
        return;
    }
    SetWindowPos(window->hwnd, nullptr, frame.Left, frame.Top, frame.Width, frame.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ReadFrame(*window);
}

void CloseFormWindow(Window* window)
{
    PostMessageA(Of(window).hwnd, WM_CLOSE, 0, 0);
}

CanvasTarget& GetCanvasTarget(Window* window)
{
    return Of(window).target;
}

void ArmTimer(TTimer& timer)
{
    const UINT_PTR id =
        SetTimer(nullptr, 0, static_cast<UINT>(static_cast<std::uint32_t>(timer.Interval)), TimerProcedure);
    if (id == 0) {
        FailWith("cannot start the timer");
    }
    TheState().timers.push_back(ArmedTimer{id, &timer});
}

void DisarmTimer(TTimer& timer)
{
    auto& timers = TheState().timers;
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->timer == &timer) {
            KillTimer(nullptr, it->id);
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

PARTICULES_DEFINE_BACKEND(win32)

}  // namespace platform
