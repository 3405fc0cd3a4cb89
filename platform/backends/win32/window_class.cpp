// The forms' window class and its window procedure (window_class.h).
#include "window_class.h"

#include <string>

// Last: they include windows_api.h, whose macros would rename what the
// library's headers declare.
#include "clock.h"
#include "preview.h"
#include "saver_input.h"
#include "system_messages.h"

namespace platform {

namespace {

// A minimised window is presented nothing: the canvas goes on being
// drawn, and the window is shown whole from it once restored.
void PresentSeen(Win32Window& window)
{
    if (IsIconic(window.hwnd) != FALSE) {
        window.minimised = true;
        return;
    }
    if (window.minimised) {
        window.minimised = false;
        window.target.surface.Changes().MarkAll();
    }
    window.canvas.Present(window.target, window.dc);
}

void PresentAll()
{
    for (Win32Window* window : TheState().windows) {
        PresentSeen(*window);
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

// The primary monitor, in the system's pixels: where the saver shows the
// animation, its window black over the other monitors.
RECT PrimaryMonitor()
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info) != 0) {
        return info.rcMonitor;
    }
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// The saver's form, as a preview shows it too: the primary monitor, in the
// pixels of 96 DPI.
TFrame ScreenFrame()
{
    const int dpi = SystemDpi();
    const RECT monitor = PrimaryMonitor();
    return TFrame{ToDesigned(monitor.left, dpi), ToDesigned(monitor.top, dpi),
                  ToDesigned(monitor.right - monitor.left, dpi), ToDesigned(monitor.bottom - monitor.top, dpi)};
}

// The message that a window moved to a monitor of another DPI is sent,
// which older headers lack.
constexpr UINT kDpiChanged = 0x02E0;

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

// Every move and resize, minimising and restoring included, ends here,
// before the WM_MOVE and WM_SIZE that follow it. A minimised window keeps
// its frame and its canvas: the icon's place and its empty client area are
// no size for the animation, which goes on as it was.
void Moved(Win32Window& window)
{
    if (IsIconic(window.hwnd) != FALSE) {
        return;
    }
    ReadFrame(window);
    try {
        FitCanvas(window);
    } catch (const EPlatformError& error) {
        // No exception crosses the system's frames: the window ends, as one
        // that cannot be drawn in.
        ShowErrorBox(TheState().program.name.c_str(), error.what());
        EndWith(window);
    }
}

// A full screen (the saver's too) takes the monitors as they are now: a
// monitor plugged in, grown or moved, another primary. WM_WINDOWPOSCHANGED
// then fits its canvas, on the primary monitor for the saver; the whole
// window is painted again, its black too, as the primary may have moved
// in a window of the same size.
void CoverTheScreen(Win32Window& window)
{
    const RECT screen = VirtualScreen();
    SetWindowPos(window.hwnd, nullptr, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    Moved(window);
    InvalidateRect(window.hwnd, nullptr, FALSE);
}

// A full screen follows the monitors: Windows says that they changed
// (WM_DISPLAYCHANGE), but Wine only resizes its desktop when the X server's
// monitors change under it, so each tick compares the screen with the
// window too.
void FollowTheScreen()
{
    const RECT screen = VirtualScreen();
    for (Win32Window* window : TheState().windows) {
        RECT now{};
        if (window->placement == TPlacement::TKind::FullScreen && GetWindowRect(window->hwnd, &now) != 0 &&
            EqualRect(&now, &screen) == FALSE) {
            CoverTheScreen(*window);
        }
    }
}

// The system's suggestion keeps the form's size at the new DPI;
// WM_WINDOWPOSCHANGED then shows its canvas in the new blocks. A full
// screen keeps covering the screen instead.
void NewDpi(Win32Window& window, WPARAM wParam, LPARAM lParam)
{
    window.dpi = HIWORD(wParam);
    if (window.placement == TPlacement::TKind::FullScreen) {
        CoverTheScreen(window);
        return;
    }
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);  // NOLINT(performance-no-int-to-ptr)
    SetWindowPos(window.hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// One due timer a call: a tick longer than its interval must not keep the
// system's loop from its own messages.
void CALLBACK TickWhatIsDue(HWND /*hwnd*/, UINT /*message*/, UINT_PTR /*id*/, DWORD /*time*/)
{
    if (ClockTimer* due = DueNow()) {
        Tick(*due);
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
    if (message == WM_WINDOWPOSCHANGED && window != nullptr) {
        Moved(*window);
    }
    if (message == kDpiChanged && window != nullptr) {
        NewDpi(*window, wParam, lParam);
        return 0;
    }
    if (message == WM_DISPLAYCHANGE && window != nullptr && window->placement == TPlacement::TKind::FullScreen) {
        CoverTheScreen(*window);
    }
    if (message == WM_ERASEBKGND && window != nullptr) {
        // The canvas paints every pixel, black included.
        return 1;
    }
    if (message == WM_PAINT && window != nullptr) {
        // A picture in blocks or shrunk lags the canvas by what changed
        // while nothing was presented (minimised): brought up to date first.
        PresentSeen(*window);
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
    if (message == WM_ENTERSIZEMOVE || message == WM_ENTERMENULOOP) {
        TickInSystemLoop(true);
    } else if (message == WM_EXITSIZEMOVE || message == WM_EXITMENULOOP) {
        TickInSystemLoop(false);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

RECT VirtualScreen()
{
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

const char* FormClassName()
{
    const std::string& name = TheState().program.windowClass;
    return name.empty() ? "TForm" : name.c_str();
}

void RegisterFormClass(const Program& program)
{
    Win32State& state = TheState();
    state.program = program;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Its own device context: each tick draws with it, and never asks the
    // system for one.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon =
        program.icon.Resource.empty() ? nullptr : LoadIconA(windowClass.hInstance, program.icon.Resource.c_str());
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = FormClassName();
    if (RegisterClassExA(&windowClass) == 0) {
        FailWith("cannot register the window class");
    }
    state.initialized = true;
}

void UnregisterFormClass()
{
    Win32State& state = TheState();
    if (state.initialized) {
        UnregisterClassA(FormClassName(), GetModuleHandleA(nullptr));
        state.initialized = false;
    }
}

void ReadFrame(Win32Window& window)
{
    if (window.preview || window.endsOnInput) {
        window.frame = ScreenFrame();
        return;
    }
    RECT rect{};
    if (GetWindowRect(window.hwnd, &rect) != 0) {
        const int dpi = window.dpi;
        window.frame = TFrame{ToDesigned(rect.left, dpi), ToDesigned(rect.top, dpi),
                              ToDesigned(rect.right - rect.left, dpi), ToDesigned(rect.bottom - rect.top, dpi)};
    }
}

// A client area of a new size is a new black canvas, of the size that the
// client area has at 96 DPI.
void FitCanvas(Win32Window& window)
{
    RECT client{};
    if (GetClientRect(window.hwnd, &client) == 0) {
        return;
    }
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    if (window.preview) {
        const TFrame screen = ScreenFrame();
        window.canvas.Fit(window.target, screen.Width, screen.Height, width, height);
        return;
    }
    RECT outer{};
    if (window.endsOnInput && GetWindowRect(window.hwnd, &outer) != 0) {
        // Over every monitor, the animation on the primary one's part.
        const RECT monitor = PrimaryMonitor();
        width = monitor.right - monitor.left;
        height = monitor.bottom - monitor.top;
        window.canvas.PlaceAt(monitor.left - outer.left, monitor.top - outer.top);
    }
    window.canvas.Fit(window.target, ToDesigned(width, window.dpi), ToDesigned(height, window.dpi), width, height,
                      ScaleOf(window.dpi));
}

void EndWith(Win32Window& window)
{
    window.closed = true;
    if (TheState().main == &window) {
        PostQuitMessage(0);
    }
}

void Tick(ClockTimer& timer)
{
    FollowHosts();
    FollowTheScreen();
    timer.Tick();
    PresentAll();
}

void TickInSystemLoop(bool starting)
{
    static int loops = 0;
    static UINT_PTR timer = 0;
    if (starting && loops++ == 0) {
        timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, TickWhatIsDue);
    } else if (!starting && loops > 0 && --loops == 0 && timer != 0) {
        KillTimer(nullptr, timer);
        timer = 0;
    }
}

}  // namespace platform
