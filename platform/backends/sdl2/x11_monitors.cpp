// The X server's monitors, from RandR (x11_monitors.h).
#include "x11_monitors.h"

#include <SDL_syswm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace platform {

namespace {

// The connection that RandR is asked on, null until FollowX11Monitors() succeeds, and the number
// that the server's RandR events start from.
struct Server {
    Display* display = nullptr;
    int events = 0;
};

Server& TheServer()
{
    static Server server;
    return server;
}

std::vector<SDL_Rect> SdlDisplays()
{
    std::vector<SDL_Rect> monitors;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0) {
            monitors.push_back(bounds);
        }
    }
    return monitors;
}

std::vector<SDL_Rect> RandrMonitors(Display* display)
{
    std::vector<SDL_Rect> monitors;
    int count = 0;
    // True leaves out inactive monitors. The array is Xlib's, so it is copied, then freed below.
    XRRMonitorInfo* listed = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (listed == nullptr) {
        return monitors;
    }
    for (int i = 0; i < count; ++i) {
        const SDL_Rect bounds{listed[i].x, listed[i].y, listed[i].width, listed[i].height};
        // The primary goes to the front and the others keep their order: A, B (primary), C becomes
        // B, A, C.
        if (listed[i].primary != 0) {
            monitors.insert(monitors.begin(), bounds);
        } else {
            monitors.push_back(bounds);
        }
    }
    XRRFreeMonitors(listed);
    return monitors;
}

}  // namespace

void FollowX11Monitors(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (TheServer().display != nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // A second connection to SDL's server, because MonitorsChanged() takes every event off it, and
    // on SDL's own that would swallow SDL's input.
    Display* display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (display == nullptr) {
        return;
    }
    int events = 0;
    int errors = 0;
    int major = 0;
    int minor = 0;
    // XRRGetMonitors() needs RandR 1.5: 1.4 is turned away, 1.5 and 2.0 pass. Monitors() then goes
    // on with SDL's list.
    if (XRRQueryExtension(display, &events, &errors) == 0 || XRRQueryVersion(display, &major, &minor) == 0 ||
        major < 1 || (major == 1 && minor < 5)) {
        XCloseDisplay(display);
        return;
    }
    XRRSelectInput(display, DefaultRootWindow(display),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    XFlush(display);
    TheServer() = Server{display, events};
}

std::vector<SDL_Rect> Monitors()
{
    const Server& server = TheServer();
    std::vector<SDL_Rect> monitors = server.display != nullptr ? RandrMonitors(server.display) : SdlDisplays();
    // Callers get at least one monitor, none narrower or lower than a pixel.
    if (monitors.empty()) {
        monitors.push_back(SDL_Rect{0, 0, 1, 1});
    }
    for (SDL_Rect& monitor : monitors) {
        monitor.w = std::max(monitor.w, 1);
        monitor.h = std::max(monitor.h, 1);
    }
    return monitors;
}

bool MonitorsChanged(bool sync)
{
    const Server& server = TheServer();
    if (server.display == nullptr) {
        return false;
    }
    // The round trip brings in events the server sent before its reply; False keeps them queued
    // for the loop.
    if (sync) {
        XSync(server.display, False);
    }
    bool changed = false;
    while (XPending(server.display) > 0) {
        XEvent x;
        XNextEvent(server.display, &x);
        // Extension events have no fixed numbers, so each is told by its offset from the base.
        if (x.type == server.events + RRScreenChangeNotify || x.type == server.events + RRNotify) {
            // Xlib's record of the screen's size on this connection stays stale without this.
            XRRUpdateConfiguration(&x);
            changed = true;
        }
    }
    return changed;
}

}  // namespace platform
