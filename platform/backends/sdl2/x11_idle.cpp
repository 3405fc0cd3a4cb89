// The X11 seat's idle time, from MIT-SCREEN-SAVER (x11_idle.h).
#include "x11_idle.h"

#include "contract/backend.h"
#include "contract/quit_signals.h"

#include <pthread.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

namespace platform {

namespace {

struct Watch {
    Display* display = nullptr;
    XScreenSaverInfo* info = nullptr;
    // Whether input has come since the last idle time was given out.
    bool back = true;
};

Watch& TheWatch()
{
    static auto* const watch = new Watch;
    return *watch;
}

// Sleeps for `milliseconds`; false when a quit signal came first, which is
// taken.
bool Sleep(unsigned long milliseconds)
{
    const sigset_t quitting = QuitSignals();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &quitting, &before);
    const timespec wait{static_cast<std::time_t>(milliseconds / 1000),
                        static_cast<long>(milliseconds % 1000) * 1000000L};
    int taken = 0;
    do {
        taken = sigtimedwait(&quitting, nullptr, &wait);
    } while (taken < 0 && errno == EINTR);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return taken < 0;
}

}  // namespace

bool WaitForX11Idle(unsigned seconds)
{
    Watch& watch = TheWatch();
    if (watch.display == nullptr) {
        const char* name = std::getenv("DISPLAY");
        watch.display = XOpenDisplay(nullptr);
        if (watch.display == nullptr) {
            throw EPlatformError(std::string("cannot tell when the seat is idle: cannot open display ") +
                                 (name != nullptr ? name : ""));
        }
        int event = 0;
        int error = 0;
        if (XScreenSaverQueryExtension(watch.display, &event, &error) == 0) {
            throw EPlatformError(std::string("cannot tell when the seat is idle: the X server at ") +
                                 DisplayString(watch.display) + " has no MIT-SCREEN-SAVER extension");
        }
        watch.info = XScreenSaverAllocInfo();
    }
    const unsigned long wanted = seconds * 1000UL;
    for (;;) {
        if (XScreenSaverQueryInfo(watch.display, DefaultRootWindow(watch.display), watch.info) == 0) {
            throw EPlatformError(std::string("cannot tell when the seat is idle: the X server at ") +
                                 DisplayString(watch.display) + " did not say");
        }
        const unsigned long idle = watch.info->idle;
        if (idle < wanted) {
            watch.back = true;
        } else if (watch.back) {
            watch.back = false;
            return true;
        }
        // Until the idle time could be reached; while the seat stays idle
        // from the last time, a second at a time until the user is back.
        if (!Sleep(watch.back ? wanted - idle : 1000)) {
            return false;
        }
    }
}

}  // namespace platform
