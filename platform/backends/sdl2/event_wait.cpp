// The SDL2 backend's wait for events on the X connection, and its end
// when the display goes (event_wait.h).
#include "event_wait.h"

#include "contract/backend.h"

#include <poll.h>
#include <pthread.h>
#include <SDL_syswm.h>
#include <unistd.h>
#include <X11/Xlib.h>

#include <ctime>
#include <string>

namespace platform {

namespace {

// Xlib calls this when the display goes away (the X server ended or the
// connection broke). There is nothing left to draw on: say so once and
// stop.
int LostTheDisplay(Display* display)
{
    const std::string message = std::string("lost the connection to the display ") + DisplayString(display);
    Current().ShowError(nullptr, message.c_str());
    _exit(1);
}

}  // namespace

void WatchTheDisplay()
{
    XSetIOErrorHandler(LostTheDisplay);
}

EventWait::EventWait(SDL_Window* window, Handler handle) : handle_(handle)
{
    pthread_sigmask(SIG_SETMASK, nullptr, &outside_);
    waiting_ = outside_;
    sigdelset(&waiting_, SIGINT);
    sigdelset(&waiting_, SIGTERM);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        display_ = info.info.x11.display;
    } else {
        pthread_sigmask(SIG_SETMASK, &waiting_, nullptr);
    }
}

EventWait::~EventWait()
{
    pthread_sigmask(SIG_SETMASK, &outside_, nullptr);
}

void EventWait::Wait(int timeout)
{
    SDL_Event event;
    if (display_ == nullptr) {
        if (SDL_WaitEventTimeout(&event, timeout) == 0) {
            return;
        }
        handle_(event);
    } else if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0 &&
               XQLength(display_) == 0) {
        // Nothing queued in SDL or already read by Xlib: only the
        // connection can bring an event.
        XFlush(display_);
        pollfd connection{XConnectionNumber(display_), POLLIN, 0};
        const timespec limit{timeout / 1000, static_cast<long>(timeout % 1000) * 1000000L};
        if (ppoll(&connection, 1, timeout < 0 ? nullptr : &limit, &waiting_) == 0) {
            return;
        }
    }
    while (SDL_PollEvent(&event) != 0) {
        handle_(event);
    }
}

}  // namespace platform
