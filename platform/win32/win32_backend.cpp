// The Win32 backend: each form is a window of the system's own, with its
// frame, its exposure and its clock, and the canvas draws on the window's
// client area through GDI.
//
// Width and Height are the outer window rectangle, kept from the window's
// own messages so that reading them costs no system call.
// The window class's background brush is black, so the system erases every
// exposed part in black and no paint handler is needed: dots stay gone
// until their particles draw again. Timers are the thread's own
// (SetTimer), delivered as WM_TIMER, which the system never piles up.

#include "../application.h"
#include "../backend.h"
#include "../timer.h"

#include <algorithm>
#include <string>
#include <vector>

// Last: its macros (DEFAULT_CHARSET, CreateWindow, ...) would rename what
// the library's headers declare.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform {

// The device context is taken at the first line of a tick and given back
// when the tick ends, with the pen made for it: nothing is held between
// ticks, and nothing leaks.
struct CanvasTarget {
    HWND hwnd = nullptr;
    HDC dc = nullptr;
    HGDIOBJ originalPen = nullptr;
    HPEN pen = nullptr;
    std::int32_t penWidth = 0;
    TColor penColour = 0;
};

struct Window {
    TForm* form = nullptr;
    HWND hwnd = nullptr;
    CanvasTarget target;
    // The outer rectangle as the system last reported it.
    TFrame frame;
    bool closed = false;
};

namespace {

constexpr char kWindowClass[] = "TForm1Window";

struct ArmedTimer {
    UINT_PTR id;
    TTimer* timer;
};

struct State {
    bool initialized = false;
    std::vector<Window*> windows;
    std::vector<ArmedTimer> timers;
};

// Never destroyed: forms and timers may be released by static destructors
// after everything else has gone.
State& TheState()
{
    static auto* const state = new State;
    return *state;
}

std::string SystemMessage(DWORD error)
{
    char* text = nullptr;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
        message.pop_back();
    }
    return message;
}

[[noreturn]] void FailWith(const char* what)
{
    throw EPlatformError(std::string(what) + ": " + SystemMessage(GetLastError()));
}

void ReleaseCanvas(CanvasTarget& target)
{
    if (target.dc == nullptr) {
        return;
    }
    SelectObject(target.dc, target.originalPen);
    if (target.pen != nullptr) {
        DeleteObject(target.pen);
    }
    ReleaseDC(target.hwnd, target.dc);
    target.dc = nullptr;
    target.pen = nullptr;
    target.originalPen = nullptr;
}

void ReleaseAllCanvases()
{
    for (Window* window : TheState().windows) {
        ReleaseCanvas(window->target);
    }
}

HDC AcquireCanvas(CanvasTarget& target)
{
    if (target.dc == nullptr) {
        target.dc = GetDC(target.hwnd);
        target.originalPen = GetCurrentObject(target.dc, OBJ_PEN);
    }
    return target.dc;
}

void SelectPen(CanvasTarget& target, const TPen& pen)
{
    if (target.pen != nullptr && target.penWidth == pen.Width && target.penColour == pen.Color) {
        return;
    }
    // TColor and COLORREF share a layout: red in the low byte.
    HPEN created = CreatePen(PS_SOLID, pen.Width, static_cast<COLORREF>(pen.Color) & 0x00FFFFFFu);
    SelectObject(target.dc, created);
    if (target.pen != nullptr) {
        DeleteObject(target.pen);
    }
    target.pen = created;
    target.penWidth = pen.Width;
    target.penColour = pen.Color;
}

Window* FindWindowOf(HWND hwnd)
{
    for (Window* window : TheState().windows) {
        if (window->hwnd == hwnd) {
            return window;
        }
    }
    return nullptr;
}

void ReadFrame(Window& window)
{
    RECT rect{};
    if (GetWindowRect(window.hwnd, &rect) != 0) {
        window.frame = TFrame{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }
}

LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WINDOWPOSCHANGED) {
        // Every move and resize, minimising and restoring included, ends
        // here, before the WM_MOVE and WM_SIZE that follow it.
        if (Window* window = FindWindowOf(hwnd)) {
            ReadFrame(*window);
        }
    }
    if (message == WM_CLOSE) {
        if (Window* window = FindWindowOf(hwnd)) {
            window->closed = true;
            if (Application->MainForm() == window->form) {
                PostQuitMessage(0);
            }
            return 0;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CALLBACK TimerProcedure(HWND /*hwnd*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/)
{
    for (const ArmedTimer& armed : TheState().timers) {
        if (armed.id == id) {
            armed.timer->Timer();
            break;
        }
    }
    ReleaseAllCanvases();
}

}  // namespace

void Initialize()
{
    State& state = TheState();
    if (state.initialized) {
        return;
    }
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon = LoadIconA(windowClass.hInstance, "MAINICON");
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kWindowClass;
    if (RegisterClassExA(&windowClass) == 0) {
        FailWith("cannot register the window class");
    }
    state.initialized = true;
}

void Finalize()
{
    State& state = TheState();
    if (state.initialized) {
        UnregisterClassA(kWindowClass, GetModuleHandleA(nullptr));
        state.initialized = false;
    }
}

void Run(TForm& mainForm)
{
    Window& main = *mainForm.WindowHandle();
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

void ShowError(const char* message)
{
    MessageBoxA(nullptr, message, "particules", MB_OK | MB_ICONERROR);
}

void ShowMessage(const char* text)
{
    MessageBoxA(nullptr, text, "particules", MB_OK | MB_ICONINFORMATION);
}

Window* CreateFormWindow(TForm& form, const TFrame& frame)
{
    Initialize();
    auto* window = new Window;
    window->form = &form;
    window->hwnd = CreateWindowExA(0, kWindowClass, form.Caption.c_str(), WS_OVERLAPPEDWINDOW, frame.Left, frame.Top,
                                   frame.Width, frame.Height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window->hwnd == nullptr) {
        delete window;
        FailWith("cannot create the window");
    }
    window->target.hwnd = window->hwnd;
    TheState().windows.push_back(window);
    ReadFrame(*window);
    return window;
}

void DestroyFormWindow(Window* window)
{
    ReleaseCanvas(window->target);
    auto& windows = TheState().windows;
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    ::DestroyWindow(window->hwnd);
    delete window;
}

TFrame GetFrame(const Window* window)
{
    return window->frame;
}

void SetFrame(Window* window, const TFrame& frame)
{
    SetWindowPos(window->hwnd, nullptr, frame.Left, frame.Top, frame.Width, frame.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ReadFrame(*window);
}

void CloseFormWindow(Window* window)
{
    PostMessageA(window->hwnd, WM_CLOSE, 0, 0);
}

CanvasTarget& GetCanvasTarget(Window* window)
{
    return window->target;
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

void DrawLine(CanvasTarget& target, TPoint from, TPoint to, const TPen& pen)
{
    if (pen.Width <= 0) {
        return;
    }
    HDC dc = AcquireCanvas(target);
    SelectPen(target, pen);
    MoveToEx(dc, from.X, from.Y, nullptr);
    if (from.X == to.X && from.Y == to.Y && pen.Width == 1) {
        // GDI draws nothing for a zero-length line with a one-pixel pen, and
        // leaves out a line's last pixel: one pixel to the right draws the
        // dot, exactly one pixel.
        ::LineTo(dc, to.X + 1, to.Y);
        return;
    }
    ::LineTo(dc, to.X, to.Y);
}

}  // namespace platform
