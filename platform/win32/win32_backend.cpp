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
#include "../saver_pointer.h"
#include "../timer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

// The device context is taken at the first line drawn and given back,
// with the pen made for it, when the timer's tick that drew ends
// (TimerProcedure) or the window goes: a line drawn outside a tick, which
// the animation never draws, would keep them until the next tick's end.
struct CanvasTarget {
    HWND hwnd = nullptr;
    HDC dc = nullptr;
    HGDIOBJ originalPen = nullptr;
    HPEN pen = nullptr;
    std::int32_t penWidth = 0;
    TColor penColour = 0;
};

namespace {

// Its frame is the outer rectangle as the system last reported it.
struct Win32Window : Window {
    TForm* form = nullptr;
    HWND hwnd = nullptr;
    CanvasTarget target;
    TPlacement::TKind placement = TPlacement::TKind::Designed;
    // Inside: the host window. Under Wine, which shows no window of one
    // process inside another's, the preview is a window of its own kept
    // over the host's client area instead of a child of it.
    HWND host = nullptr;
    bool overHost = false;
    // A screen saver's full screen, which input ends.
    bool endsOnInput = false;
    SaverPointer pointer;
    bool closed = false;
};

Win32Window& Of(Window* window)
{
    return *static_cast<Win32Window*>(window);
}

constexpr char kWindowClass[] = "TForm1Window";

struct ArmedTimer {
    UINT_PTR id;
    TTimer* timer;
};

struct State {
    bool initialized = false;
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

// Wine says so by an export of its own.
bool UnderWine()
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The host's client area in screen coordinates.
RECT HostClientArea(HWND host)
{
    RECT area{};
    GetClientRect(host, &area);
    POINT corner{0, 0};
    ClientToScreen(host, &corner);
    OffsetRect(&area, corner.x, corner.y);
    return area;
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
    for (Win32Window* window : TheState().windows) {
        ReleaseCanvas(window->target);
    }
}

HDC AcquireCanvas(CanvasTarget& target)
{
    // Without a device context (the system has none left) the tick draws
    // nothing, and the next one tries again.
    if (target.dc == nullptr) {
        target.dc = GetDC(target.hwnd);
        if (target.dc != nullptr) {
            target.originalPen = GetCurrentObject(target.dc, OBJ_PEN);
        }
    }
    return target.dc;
}

// False when the system has no pen left to give: the line is not drawn.
bool SelectPen(CanvasTarget& target, const TPen& pen)
{
    if (target.pen != nullptr && target.penWidth == pen.Width && target.penColour == pen.Color) {
        return true;
    }
    // TColor and COLORREF share a layout: red in the low byte.
    HPEN created = CreatePen(PS_SOLID, pen.Width, static_cast<COLORREF>(pen.Color) & 0x00FFFFFFu);
    if (created == nullptr) {
        return false;
    }
    SelectObject(target.dc, created);
    if (target.pen != nullptr) {
        DeleteObject(target.pen);
    }
    target.pen = created;
    target.penWidth = pen.Width;
    target.penColour = pen.Color;
    return true;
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

void ReadFrame(Win32Window& window)
{
    RECT rect{};
    if (GetWindowRect(window.hwnd, &rect) != 0) {
        window.frame = TFrame{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }
}

void EndWith(Win32Window& window)
{
    window.closed = true;
    if (Application->MainForm() == window.form) {
        PostQuitMessage(0);
    }
}

// A screen saver ends at a key, a click, or a move (saver_pointer.h).
bool EndsTheScreenSaver(Win32Window& window, UINT message, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        return true;
    case WM_MOUSEMOVE:
        return window.pointer.MovedTo(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    default:
        return false;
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
        if (EndsTheScreenSaver(*window, message, lParam)) {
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
        }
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
        if (IsWindow(window->host) == 0) {
            EndWith(*window);
            continue;
        }
        const RECT area = HostClientArea(window->host);
        const TFrame& now = window->frame;
        if (now.Left != area.left || now.Top != area.top || now.Width != area.right - area.left ||
            now.Height != area.bottom - area.top) {
            SetWindowPos(window->hwnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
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
    ReleaseAllCanvases();
}

// ---- The contract ------------------------------------------------------

bool Open(const TPlacement& /*placement*/)
{
    State& state = TheState();
    if (state.initialized) {
        return true;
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
    return true;
}

void Close()
{
    State& state = TheState();
    if (state.initialized) {
        UnregisterClassA(kWindowClass, GetModuleHandleA(nullptr));
        state.initialized = false;
    }
}

void Run(TForm& mainForm)
{
    Win32Window& main = Of(mainForm.WindowHandle());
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
    // A box's own loop delivers WM_TIMER: a tick that throws again while
    // one is up would stack box on box. One at a time; what comes while it
    // is up is the same error, and the user is reading it.
    static bool showing = false;
    if (showing) {
        return;
    }
    showing = true;
    MessageBoxA(nullptr, message, "particules", MB_OK | MB_ICONERROR);
    showing = false;
}

void ShowMessage(const char* text)
{
    MessageBoxA(nullptr, text, "particules", MB_OK | MB_ICONINFORMATION);
}

Window* CreateFormWindow(TForm& form, const TFrame& frame)
{
    Open(Application->Placement);
    auto* window = new Win32Window;
    window->form = &form;
    const TPlacement& placement = Application->Placement;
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
        style = WS_CHILD;
        if (UnderWine()) {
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
        break;
    }
    window->hwnd = CreateWindowExA(extended, kWindowClass, form.Caption.c_str(), style, place.left, place.top,
                                   place.right - place.left, place.bottom - place.top, parent, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    if (window->hwnd == nullptr) {
        // Read before the delete, which may set it anew.
        const DWORD error = GetLastError();
        delete window;
        throw EPlatformError(std::string("cannot create the window: ") + SystemMessage(error));
    }
    window->target.hwnd = window->hwnd;
    TheState().windows.push_back(window);
    ReadFrame(*window);
    return window;
}

void DestroyFormWindow(Window* handle)
{
    Win32Window* window = &Of(handle);
    ReleaseCanvas(window->target);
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

void DrawLine(CanvasTarget& target, TPoint from, TPoint to, const TPen& pen)
{
    if (pen.Width <= 0) {
        return;
    }
    HDC dc = AcquireCanvas(target);
    if (dc == nullptr || !SelectPen(target, pen)) {
        return;
    }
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
