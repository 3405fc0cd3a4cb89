// The screen saver's override-redirect window over every monitor, and
// its grab of the input (saver_window.h).
#include "saver_window.h"

#include "sdl_window.h"
#include "x11_monitors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace platform {

SDL_Rect EveryMonitor()
{
    const std::vector<SDL_Rect> monitors = Monitors();
    SDL_Rect all = monitors.front();
    for (const SDL_Rect& monitor : monitors) {
        SDL_UnionRect(&all, &monitor, &all);
    }
    return all;
}

SDL_Rect FirstMonitorIn(const SDL_Rect& area)
{
    const std::vector<SDL_Rect> monitors = Monitors();
    if (monitors.size() < 2) {
        return SDL_Rect{0, 0, 0, 0};
    }
    const SDL_Rect& first = monitors.front();
    SDL_Rect part;
    if (SDL_IntersectRect(&first, &area, &part) == SDL_FALSE || SDL_RectEquals(&part, &area) == SDL_TRUE) {
        return SDL_Rect{0, 0, 0, 0};
    }
    return SDL_Rect{part.x - area.x, part.y - area.y, part.w, part.h};
}

SDL_Rect SaverFormArea()
{
    const SDL_Rect area = EveryMonitor();
    const SDL_Rect first = FirstMonitorIn(area);
    if (SDL_RectEmpty(&first) == SDL_TRUE) {
        return area;
    }
    return SDL_Rect{area.x + first.x, area.y + first.y, first.w, first.h};
}

void CoverEveryMonitor(SdlWindow& window)
{
    const SDL_Rect area = EveryMonitor();
    // The window moves and the pointer with it, as when a monitor goes the
    // server moves it onto one that remains: where it is now says only
    // that, as at the saver's start.
    window.pointer = SaverPointer{};
    window.part = FirstMonitorIn(area);
    SDL_SetWindowPosition(window.sdl, area.x, area.y);
    SDL_SetWindowSize(window.sdl, area.w, area.h);
    // The form may be the same size in a window of another: its canvas
    // and the black around it are made anew either way.
    ReadGeometry(window);
    ResizeCanvas(window);
}

SDL_Window* CreateSaverWindow(const char* title, const SDL_Rect& area)
{
    // Read when the window is made: the windows made after it are framed
    // again.
    SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1");
    SDL_Window* window = SDL_CreateWindow(title, area.x, area.y, area.w, area.h,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP);
    SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "0");
    return window;
}

bool KeyboardHeldElsewhere(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* display = info.info.x11.display;
    const int grab =
        XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (grab == GrabSuccess) {
        XUngrabKeyboard(display, CurrentTime);
        XFlush(display);
    }
    return grab == AlreadyGrabbed || grab == GrabFrozen;
}

void TakeTheInput(SDL_Window* window)
{
    SDL_ShowCursor(SDL_DISABLE);
    // SDL drops the focus changes that grabs make: only X's own event
    // tells of them.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    Display* display = info.info.x11.display;
    const ::Window own = info.info.x11.window;
    XRaiseWindow(display, own);
    // The window is mapped when the server has handled the request, which
    // may come after SDL_ShowWindow() returns: a grab of an unmapped
    // window fails, so it is tried again for a moment.
    for (int attempt = 0; attempt < 100; ++attempt) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, own, &attributes) != 0 && attributes.map_state == IsViewable) {
            XSetInputFocus(display, own, RevertToParent, CurrentTime);
            if (XGrabKeyboard(display, own, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess) {
                break;
            }
        }
        SDL_Delay(10);
    }
    XFlush(display);
}

bool LostTheKeyboard(const SDL_Event& event, SDL_Window* window, bool& held)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if ((x.type != FocusIn && x.type != FocusOut) || x.xfocus.mode != NotifyGrab ||
        SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.info.x11.window != x.xfocus.window) {
        return false;
    }
    // The window's own grab moves the focus out of it and back in; another
    // program's takes it out for good.
    if (x.type == FocusIn) {
        held = true;
        return false;
    }
    return held;
}

bool InputEndsWindow(const SDL_Event& event, SdlWindow& window)
{
    const bool fullScreen = window.placement == TPlacement::TKind::FullScreen;
    switch (event.type) {
    case SDL_KEYDOWN:
        return window.endsOnInput ||
               (fullScreen && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_q));
    case SDL_MOUSEBUTTONDOWN:
    case SDL_FINGERDOWN:
        return window.endsOnInput || fullScreen;
    case SDL_MOUSEWHEEL:
        return window.endsOnInput;
    case SDL_MOUSEMOTION:
        return window.endsOnInput && event.motion.windowID == SDL_GetWindowID(window.sdl) &&
               window.pointer.MovedTo(event.motion.x, event.motion.y);
    default:
        return false;
    }
}

}  // namespace platform
