// Another program's X window, or the root, found and followed for the
// SDL2 backend (host_window.h).
#include "host_window.h"

#include "contract/backend.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// Set from Xlib's error handler, which runs inside an Xlib call on this
// thread (it is no signal handler), and read after it.
bool hostGone = false;
// The host window's X id, set by FollowHostWindow(): X errors and DestroyNotify events are matched
// against it.
XID followed = 0;
XErrorHandler previous = nullptr;
bool lookupFailed = false;

// Returning from here lets the failed Xlib call report its failure to the caller, where Xlib's
// default handler would end the program.
int NoteLookupError(Display* /*display*/, XErrorEvent* /*error*/)
{
    lookupFailed = true;
    return 0;
}

// An error counts as the host's end only if it names the followed window and has one of these
// three codes; the rest go to the handler that was there before.
int NoteHostErrors(Display* display, XErrorEvent* error)
{
    if (error->resourceid == followed &&
        (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch)) {
        hostGone = true;
        return 0;
    }
    return previous != nullptr ? previous(display, error) : 0;
}

std::string Hex(std::uint64_t id)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(id));
    return text;
}

}  // namespace

std::uint64_t FindHostWindow(const TPlacement& placement)
{
    // Only for the messages: XOpenDisplay(nullptr) reads DISPLAY itself.
    const char* name = std::getenv("DISPLAY");
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        throw EPlatformError(std::string("cannot open display ") + (name != nullptr ? name : "(DISPLAY is not set)"));
    }
    const XID id =
        placement.Kind == TPlacement::TKind::Root ? DefaultRootWindow(display) : static_cast<XID>(placement.Host);
    // The error handler is shared by the whole process, so it is swapped for the lookup alone.
    XErrorHandler before = XSetErrorHandler(NoteLookupError);
    lookupFailed = false;
    XWindowAttributes attributes;
    const bool found = XGetWindowAttributes(display, id, &attributes) != 0 && !lookupFailed;
    // Brings in any error still due while NoteLookupError() is installed, before the old handler
    // returns.
    XSync(display, False);
    XSetErrorHandler(before);
    XCloseDisplay(display);
    if (!found) {
        throw EPlatformError("cannot draw in window " + Hex(id) + " (" + std::to_string(id) +
                             "): there is no such window on display " + (name != nullptr ? name : ""));
    }
    return id;
}

void FollowHostWindow(SDL_Window* window, std::uint64_t host)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    Display* display = info.info.x11.display;
    followed = static_cast<XID>(host);
    hostGone = false;
    // Once: a second window's would make the handler its own previous
    // one, and the next foreign error would recurse for ever.
    const XErrorHandler before = XSetErrorHandler(NoteHostErrors);
    if (before != NoteHostErrors) {
        previous = before;
    }
    // This connection's own interest in the window, beside SDL's: other
    // programs' masks are theirs.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, followed, &attributes) != 0) {
        XSelectInput(display, followed, attributes.your_event_mask | StructureNotifyMask | ExposureMask);
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void GiveBackTheRoot(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // A width and height of 0 reach to the window's far edges; True asks for the Expose events.
    XClearArea(info.info.x11.display, info.info.x11.window, 0, 0, 0, 0, True);
    XFlush(info.info.x11.display);
}

void StopFollowingHostWindow()
{
    if (followed == 0) {
        return;
    }
    XSetErrorHandler(previous);
    previous = nullptr;
    followed = 0;
    hostGone = false;
}

bool HostWindowGone(const SDL_Event& event)
{
    if (event.type == SDL_SYSWMEVENT && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = event.syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == followed) {
            hostGone = true;
        }
    }
    // The flag is never reset, so once the host is gone every later event answers true.
    return HostWindowGone();
}

bool HostWindowGone()
{
    return hostGone;
}

}  // namespace platform
