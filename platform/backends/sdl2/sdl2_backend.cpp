// The SDL2 backend, the X11 one: each form is a real window of the desktop
// (sdl_window.h), framed as designed, over the whole screen, or in another
// program's window (host_window.h); this file holds the contract, the
// events that reach the windows, and the clock.
//
// What it does:
// - placements: the designed window, full screen, the root and another program's window (X11)
// - full screen: a borderless window over the first display; Escape, q or a click end it
// - saver: one window over every monitor as they come and go, the keyboard grabbed; input or a locker's grab ends it
// - idle: MIT-SCREEN-SAVER's idle time
// - icon: _NET_WM_ICON at every size of the icon set, 16 to 256
// - decorations: the window manager's
// - input: keys, buttons and moves for full screen and the saver; the window manager's close
// - presents: the window surface's changed rectangles (SDL_UpdateWindowSurfaceRects), while the window can be seen
//
// A form's Width and Height are its outer size: the client area plus the
// frame that the window manager reports, or the client area alone where
// there is no frame. The client area is sized to make the outer size what
// was asked. Placed full screen or in another program's window
// (placement.h), the form's size is that window's, which only the window
// system or its owner changes; the backend follows it.

#include "contract/backend.h"
#include "event_wait.h"
#include "host_window.h"
#include "saver_window.h"
#include "sdl_window.h"
#include "shared/backend_scaffold.h"
#include "video_driver.h"
#include "visibility.h"
#include "x11_icon.h"
#include "x11_idle.h"
#include "x11_monitors.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

// What Open() was told.
struct SdlState {
    bool initialized = false;
    TPlacement placement;
    TIcon icon;
};

struct Sdl2Backend : BackendScaffold<SdlWindow, SdlState> {
    static bool Open(const Program& program, std::string& declined);
    static void Close();
    static void Run(Window* mainWindow);
    static bool WaitForIdle(unsigned seconds);
    static Window* CreateFormWindow(const std::string& caption, const TFrame& frame);
    static void DestroyFormWindow(Window* handle);
    static void SetFrame(Window* handle, const TFrame& frame);
};

std::string SdlFailure(const char* what)
{
    return std::string(what) + ": " + SDL_GetError();
}

SdlWindow* FindWindow(Uint32 id)
{
    for (SdlWindow* window : Sdl2Backend::TheState().windows) {
        if (SDL_GetWindowID(window->sdl) == id) {
            return window;
        }
    }
    return nullptr;
}

void HandleWindowEvent(const SDL_WindowEvent& event)
{
    SdlWindow* window = FindWindow(event.windowID);
    if (window == nullptr) {
        return;
    }
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        ReadBorders(*window);
        ResizeCanvas(*window);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        Expose(*window);
        break;
    case SDL_WINDOWEVENT_MOVED:
        ReadBorders(*window);
        ReadGeometry(*window);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        window->closed = true;
        break;
    default:
        break;
    }
}

void CoverTheMonitors();

bool AWindowEndsOn(const SDL_Event& event)
{
    const auto& windows = Sdl2Backend::TheState().windows;
    if (!std::any_of(windows.begin(), windows.end(), [&](SdlWindow* w) { return InputEndsWindow(event, *w); })) {
        return false;
    }
    // When a monitor goes (or moves) the X server moves the pointer onto
    // one that remains: that is no user's move, and the saver covers the
    // monitors as they are now, the pointer where it is.
    if (event.type == SDL_MOUSEMOTION && MonitorsChanged(true)) {
        CoverTheMonitors();
        return false;
    }
    return true;
}

// A saver makes way for a screen locker, which takes the keyboard.
bool LostToALock(const SDL_Event& event)
{
    const auto& windows = Sdl2Backend::TheState().windows;
    return std::any_of(windows.begin(), windows.end(),
                       [&](SdlWindow* w) { return w->endsOnInput && LostTheKeyboard(event, w->sdl, w->keyboardHeld); });
}

// A monitor that comes, goes or changes: the saver covers every one there
// is, as they are now.
void CoverTheMonitors()
{
    for (SdlWindow* window : Sdl2Backend::TheState().windows) {
        if (window->endsOnInput && window->placement == TPlacement::TKind::FullScreen) {
            CoverEveryMonitor(*window);
        }
    }
}

void FollowMonitors(const SDL_Event& event)
{
    if (event.type == SDL_DISPLAYEVENT &&
        (event.display.event == SDL_DISPLAYEVENT_CONNECTED || event.display.event == SDL_DISPLAYEVENT_DISCONNECTED)) {
        CoverTheMonitors();
    }
}

void HandleEvent(const SDL_Event& event)
{
    TakeVisibility(event, Sdl2Backend::TheState().windows);
    FollowMonitors(event);
    if (event.type == SDL_WINDOWEVENT) {
        HandleWindowEvent(event.window);
    } else if (event.type == SDL_QUIT || HostWindowGone(event) || AWindowEndsOn(event) || LostToALock(event)) {
        Sdl2Backend::TheState().terminated = true;
    }
}

// Waits for the window manager to frame a newly shown window, then places
// and sizes it so that its outer frame is `frame`; unless the window
// manager has sized it meanwhile (a tiling one, or one that maximises new
// windows), whose size it keeps: asked for another, such a window manager
// may refuse without a word, and the form would read a size it does not
// have.
void FrameWindow(SdlWindow& window, const TFrame& frame)
{
    const int width = window.width;
    const int height = window.height;
    const auto sized = [&] { return window.width != width || window.height != height; };
    const Uint64 deadline = SDL_GetTicks64() + 1000;
    SDL_Event event;
    while (window.left + window.top + window.right + window.bottom == 0 && !sized() && SDL_GetTicks64() < deadline) {
        if (SDL_WaitEventTimeout(&event, 20) != 0) {
            HandleEvent(event);
        }
        ReadBorders(window);
    }
    if (!sized()) {
        Sdl2Backend::SetFrame(&window, frame);
    }
}

// ---- The contract ------------------------------------------------------

bool Sdl2Backend::Open(const Program& program, std::string& declined)
{
    State& state = TheState();
    if (state.initialized) {
        return true;
    }
    if (!StartVideo(program.placement, declined)) {
        return false;
    }
    state.placement = program.placement;
    state.icon = program.icon;
    state.initialized = true;
    return true;
}

void Sdl2Backend::Close()
{
    State& state = TheState();
    if (state.initialized) {
        SDL_Quit();
        state.initialized = false;
    }
}

void Sdl2Backend::Run(Window* mainWindow)
{
    State& state = TheState();
    SdlWindow& main = WindowOf(mainWindow);
    // A saver does not start while the screen is locked: X11 has no other
    // sign of a lock than the locker's grab of the keyboard.
    if (main.endsOnInput && KeyboardHeldElsewhere(main.sdl)) {
        return;
    }
    // Another program's window is shown already, and is its own to frame.
    if (!TPlacement::InAnotherWindow(main.placement)) {
        SDL_ShowWindow(main.sdl);
    }
    main.shown = true;
    if (main.endsOnInput) {
        TakeTheInput(main.sdl);
        // Where the pointer is now is where it first was.
        int x = 0;
        int y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        main.pointer.MovedTo(x - main.x, y - main.y);
    }
    if (main.placement == TPlacement::TKind::Designed) {
        // The frame the form asked for, a copy: framing it updates the
        // window's own as the window manager answers.
        const TFrame asked = main.frame;
        FrameWindow(main, asked);
    }
    ResizeCanvas(main);

    EventWait events(main.sdl, HandleEvent);
    while (!state.terminated && !main.closed && !HostWindowGone()) {
        events.Wait(state.timers.Timeout(TimerQueue::Now()));
        if (MonitorsChanged()) {
            CoverTheMonitors();
        }
        state.timers.TickDue(TimerQueue::Now());
        for (SdlWindow* window : state.windows) {
            Present(*window);
        }
    }
}

bool Sdl2Backend::WaitForIdle(unsigned seconds)
{
    return WaitForX11Idle(seconds);
}

// The SDL window where the placement puts it: made from a host window (its
// id in `host`), over every monitor for a saver, full screen, or framed as
// designed. Throws EPlatformError when SDL cannot make it.
void MakeWindow(SdlWindow& window, const std::string& caption, const TFrame& frame, std::uint64_t& host)
{
    const TPlacement& placement = Sdl2Backend::TheState().placement;
    switch (placement.Kind) {
    case TPlacement::TKind::Inside:
    case TPlacement::TKind::Root:
        host = FindHostWindow(placement);
        // SDL takes the X window's id in a pointer.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        window.sdl = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(host)));
        break;
    case TPlacement::TKind::FullScreen: {
        if (placement.ScreenSaver) {
            const SDL_Rect area = EveryMonitor();
            window.sdl = CreateSaverWindow(caption.c_str(), area);
            if (window.sdl != nullptr) {
                FollowX11Monitors(window.sdl);
            }
            window.part = FirstMonitorIn(area);
            window.endsOnInput = true;
            break;
        }
        SDL_Rect screen{0, 0, std::max(frame.Width, 1), std::max(frame.Height, 1)};
        SDL_GetDisplayBounds(0, &screen);
        window.sdl = SDL_CreateWindow(caption.c_str(), screen.x, screen.y, screen.w, screen.h,
                                      SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP);
        break;
    }
    case TPlacement::TKind::Designed:
        window.sdl = SDL_CreateWindow(caption.c_str(), frame.Left, frame.Top, std::max(frame.Width, 1),
                                      std::max(frame.Height, 1), SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        break;
    }
    if (window.sdl == nullptr) {
        throw EPlatformError(SdlFailure("cannot create the window"));
    }
}

// A window made from a host's follows it; a small host's is a preview.
void FollowHost(SdlWindow& window, std::uint64_t host)
{
    FollowHostWindow(window.sdl, host);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.sdl, &width, &height);
    if (window.placement == TPlacement::TKind::Inside && height < kPreviewHeight) {
        window.preview = true;
        window.screenArea = SaverFormArea();
    }
}

// The program's icon on a window of its own. Never fails: a window without
// its icon still shows.
void GiveIcon(SdlWindow& window)
{
    const TIcon& icon = Sdl2Backend::TheState().icon;
    if (icon.Size <= 0) {
        return;
    }
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.Pixels.data()), icon.Size,
                                                              icon.Size, 32, icon.Size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (picture != nullptr) {
        SDL_SetWindowIcon(window.sdl, picture);
        SDL_FreeSurface(picture);
    }
    SetX11Icon(window.sdl, icon);
}

// The canvas, in the window's surface; without a surface to draw in the
// program would run unseen. On failure the window is given up (a host
// window given back) and the error goes on.
void MakeCanvas(SdlWindow& window, std::uint64_t host)
{
    try {
        if (SDL_GetWindowSurface(window.sdl) == nullptr) {
            const char* display = std::getenv("DISPLAY");
            throw EPlatformError(std::string("cannot draw in the window on display ") +
                                 (display != nullptr ? display : "") + ": " + SDL_GetError());
        }
        ResizeCanvas(window);
    } catch (...) {
        FreeCanvas(window);
        if (host != 0) {
            if (window.placement == TPlacement::TKind::Root) {
                GiveBackTheRoot(window.sdl);
            }
            StopFollowingHostWindow();
        }
        SDL_DestroyWindow(window.sdl);
        throw;
    }
}

Window* Sdl2Backend::CreateFormWindow(const std::string& caption, const TFrame& frame)
{
    auto window = std::make_unique<SdlWindow>();
    window->target.surface.SetLayout(PixelLayout::Xrgb);
    window->placement = TheState().placement.Kind;
    std::uint64_t host = 0;
    MakeWindow(*window, caption, frame, host);
    if (host != 0) {
        FollowHost(*window, host);
    } else {
        GiveIcon(*window);
        FollowVisibility(*window);
    }
    MakeCanvas(*window, host);
    return Adopt(std::move(window));
}

void Sdl2Backend::DestroyFormWindow(Window* handle)
{
    const std::unique_ptr<SdlWindow> window = Forget(handle);
    FreeCanvas(*window);
    if (window->placement == TPlacement::TKind::Root) {
        GiveBackTheRoot(window->sdl);
    }
    if (window->placement == TPlacement::TKind::Root || window->placement == TPlacement::TKind::Inside) {
        StopFollowingHostWindow();
    }
    SDL_DestroyWindow(window->sdl);
}

void Sdl2Backend::SetFrame(Window* handle, const TFrame& frame)
{
    SdlWindow* window = &WindowOf(handle);
    // Only a window framed as designed is the form's to move and size.
    if (window->placement != TPlacement::TKind::Designed) {
        ReadGeometry(*window);
        return;
    }
    const int width = std::max(frame.Width - window->left - window->right, 1);
    const int height = std::max(frame.Height - window->top - window->bottom, 1);
    SDL_SetWindowSize(window->sdl, width, height);
    SDL_SetWindowPosition(window->sdl, frame.Left + window->left, frame.Top + window->top);
    ReadGeometry(*window);
}

}  // namespace

PARTICULES_DEFINE_BACKEND(sdl2, Sdl2Backend)

}  // namespace platform
