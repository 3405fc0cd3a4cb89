// The X11 seat's idle time, from MIT-SCREEN-SAVER (x11_idle.h).
#include "x11_idle.h"

#include "contract/backend.h"
#include "shared/quit_signals.h"

#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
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
// taken. The connection is watched meanwhile: when the X server goes,
// Xlib's I/O error handler ends the program at once, as it does in the
// event loop, not once the idle time is over.
bool Sleep(Display* display, unsigned long milliseconds)
{
    const sigset_t quitting = QuitSignals();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &quitting, &before);
    const int signals = signalfd(-1, &quitting, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals < 0) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        throw EPlatformError(std::string("cannot wait for the idle time: signalfd: ") + std::strerror(errno));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    bool quit = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {signals, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), INT_MAX))) < 0) {
            continue;
        }
        if (fds[1].revents != 0) {
            quit = true;
            break;
        }
        if (fds[0].revents != 0) {
            // Nothing is asked for on this connection: what comes is its
            // end, which XPending() finds, or an event to drop.
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
            }
        }
    }
    close(signals);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return !quit;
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
            const std::string server = DisplayString(watch.display);
            XCloseDisplay(watch.display);
            watch.display = nullptr;
            throw EPlatformError("cannot tell when the seat is idle: the X server at " + server +
                                 " has no MIT-SCREEN-SAVER extension");
        }
        watch.info = XScreenSaverAllocInfo();
        if (watch.info == nullptr) {
            XCloseDisplay(watch.display);
            watch.display = nullptr;
            throw EPlatformError("cannot tell when the seat is idle: out of memory");
        }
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
        if (!Sleep(watch.display, watch.back ? wanted - idle : 1000)) {
            return false;
        }
    }
}

}  // namespace platform
