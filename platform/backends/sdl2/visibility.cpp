// Whether anybody can see a window (visibility.h).
#include "visibility.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform {

void FollowVisibility(SdlWindow& window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window.sdl, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    Display* display = info.info.x11.display;
    window.x11 = info.info.x11.window;
    // Added to the mask that SDL selected, which is this client's own.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window.x11, &attributes) != 0) {
        XSelectInput(display, window.x11, attributes.your_event_mask | VisibilityChangeMask);
    }
}

void TakeVisibility(const SDL_Event& event, const std::vector<SdlWindow*>& windows)
{
    for (SdlWindow* window : windows) {
        if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(window->sdl)) {
            switch (event.window.event) {
            case SDL_WINDOWEVENT_HIDDEN:
                window->unmapped = true;
                break;
            case SDL_WINDOWEVENT_SHOWN:
                window->unmapped = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                window->minimised = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                window->minimised = false;
                break;
            default:
                break;
            }
        }
        if (event.type == SDL_SYSWMEVENT && event.syswm.msg->subsystem == SDL_SYSWM_X11 && window->x11 != 0) {
            const XEvent& x = event.syswm.msg->msg.x11.event;
            if (x.type == VisibilityNotify && x.xvisibility.window == window->x11) {
                window->covered = x.xvisibility.state == VisibilityFullyObscured;
            }
            // Destroyed by another client. The program learns it from a
            // request that fails, but one may fail while SDL's own error
            // handler is in place, which keeps it, and a window that the
            // destruction unmapped is presented nothing after: a request
            // made here fails as any would, and the display's error
            // handler ends the program, saying so.
            if (x.type == DestroyNotify && x.xdestroywindow.window == window->x11) {
                XWindowAttributes attributes;
                XGetWindowAttributes(x.xdestroywindow.display, window->x11, &attributes);
            }
        }
    }
}

}  // namespace platform
