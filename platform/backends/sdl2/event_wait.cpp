// The SDL2 backend's wait for events on the X connection, and its end
// when the display goes (event_wait.h).
#include "event_wait.h"

#include "contract/backend.h"
#include "shared/quit_deadline.h"
#include "shared/quit_signals.h"

#include <poll.h>
#include <pthread.h>
#include <SDL_syswm.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace platform {

namespace {

// Where standard error really goes while SDL starts and it is held
// (HoldingStandardError()); -1 when it is not held.
int heldStandardError = -1;

// Says `message` on the real standard error, given back first where SDL's
// start holds it, and ends the program with status 1.
[[noreturn]] void EndSaying(const std::string& message)
{
    if (heldStandardError >= 0) {
        std::fflush(stderr);
        dup2(heldStandardError, STDERR_FILENO);
    }
    Current().ShowError(nullptr, message.c_str());
    std::fflush(stderr);
    _exit(1);
}

// Xlib calls this when the display goes away (the X server ended or the
// connection broke), at any moment, SDL's start included. There is nothing
// left to draw on: say so once and stop.
int LostTheDisplay(Display* display)
{
    EndSaying(std::string("lost the connection to the display ") + DisplayString(display));
}

// Xlib calls this for a request that failed, where its own handler would
// print five lines and exit. A window or drawable that is no more is the
// program's window, destroyed under it by another client (xdotool
// windowclose, xkill's kin): nothing is left to draw on. SDL's handler
// and those of the backend's own requests come before it, and pass on
// to it what they do not expect.
int RequestFailed(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        EndSaying(std::string("the window was destroyed by another program on the display ") + DisplayString(display));
    }
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    EndSaying(std::string("the display ") + DisplayString(display) + " refused a request: " + text + " (request " +
              std::to_string(error->request_code) + "." + std::to_string(error->minor_code) + ")");
}

}  // namespace

void WatchTheDisplay()
{
    XSetIOErrorHandler(LostTheDisplay);
    XSetErrorHandler(RequestFailed);
}

void HoldingStandardError(int real)
{
    heldStandardError = real;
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
        // Taken here, where the wait knows them for quit signals, and so
        // starts the quit deadline; held back everywhere else. Not
        // blocking: the program's watch of the quit signals may take one
        // between the poll and the read (it hands it back).
        const sigset_t quitting = QuitSignals();
        quit_ = signalfd(-1, &quitting, SFD_CLOEXEC | SFD_NONBLOCK);
    } else {
        pthread_sigmask(SIG_SETMASK, &waiting_, nullptr);
    }
}

EventWait::~EventWait()
{
    if (quit_ >= 0) {
        close(quit_);
    }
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
        pollfd fds[2] = {{XConnectionNumber(display_), POLLIN, 0}, {quit_, POLLIN, 0}};
        const timespec limit{timeout / 1000, static_cast<long>(timeout % 1000) * 1000000L};
        // Without a descriptor for them, SDL's own handlers take the quit
        // signals inside the wait.
        const int ready =
            ppoll(fds, quit_ >= 0 ? 2 : 1, timeout < 0 ? nullptr : &limit, quit_ >= 0 ? nullptr : &waiting_);
        if (ready == 0) {
            return;
        }
        signalfd_siginfo quit{};
        if (ready > 0 && (fds[1].revents & POLLIN) != 0 &&
            read(quit_, &quit, sizeof quit) == static_cast<ssize_t>(sizeof quit)) {
            StartQuitDeadline();
            SDL_Event ending{};
            ending.type = SDL_QUIT;
            handle_(ending);
        }
    }
    while (SDL_PollEvent(&event) != 0) {
        handle_(event);
    }
}

}  // namespace platform
