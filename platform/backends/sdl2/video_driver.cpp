// SDL's video started on X11, or refused with the reason (video_driver.h).
#include "video_driver.h"

#include "contract/backend.h"
#include "event_wait.h"
#include "shared/environment.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

namespace {

// Why there is no X display to open, when DISPLAY is not set.
std::string NoDisplay(const TPlacement& placement)
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!IsGiven(wayland)) {
        return "cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    if (placement.InAnotherWindow()) {
        return "cannot open a window: another program's window is an X11 window, and DISPLAY is not set";
    }
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); IsGiven(driver) && std::strcmp(driver, "x11") == 0) {
        return "cannot open a window: SDL_VIDEODRIVER asks for X11, and DISPLAY is not set";
    }
    return std::string("cannot open a window: no Wayland compositor answers at WAYLAND_DISPLAY '") + wayland +
           "', and DISPLAY is not set";
}

// SDL_Init() for video, with what the libraries under it print on standard
// error held back: Xlib prints a refusing server's reason and a blank line
// of its own, beside the one line that the program says. True when SDL
// started; `said` is then empty and what was held back is let through,
// else it is the first line that was printed.
bool InitializeVideo(std::string& said)
{
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int held = memfd_create("held-stderr", MFD_CLOEXEC);
    if (saved < 0 || held < 0 || dup2(held, STDERR_FILENO) < 0) {
        for (const int fd : {saved, held}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        return SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    HoldingStandardError(saved);
    const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    HoldingStandardError(-1);
    std::fflush(stderr);
    int restored = 0;
    do {
        restored = dup2(saved, STDERR_FILENO);
    } while (restored < 0 && errno == EINTR);
    if (restored < 0) {
        // Whatever the program said from now on would go into memory that
        // nobody reads: say so where standard error was, and end.
        static constexpr char kLost[] = "cannot give standard error back after starting SDL\n";
        [[maybe_unused]] const ssize_t written = write(saved, kLost, sizeof kLost - 1);
        _exit(1);
    }
    close(saved);
    std::string text;
    std::array<char, 4096> chunk{};
    lseek(held, 0, SEEK_SET);
    for (ssize_t got = 0; (got = read(held, chunk.data(), chunk.size())) > 0;) {
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    close(held);
    if (started) {
        std::fputs(text.c_str(), stderr);
        return true;
    }
    std::size_t start = text.find_first_not_of('\n');
    if (start != std::string::npos) {
        said = text.substr(start, text.find('\n', start) - start);
    }
    return false;
}

}  // namespace

bool StartVideo(const TPlacement& placement, std::string& declined)
{
    // The window's pixels go straight to the X server; an OpenGL renderer
    // would cost a software rasteriser's time and memory for a copy.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL drops a click read within 10 ms of a focus change, which a busy
    // machine hands over in one batch: a click must end a saver or a full
    // screen whenever it comes.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Another program's window is an X11 window whatever the user's choice.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool x11Only = !IsGiven(chosen) || std::strcmp(chosen, "x11") == 0 || std::strcmp(chosen, "wayland") == 0 ||
                         placement.InAnotherWindow();
    const char* display = std::getenv("DISPLAY");
    if (x11Only) {
        // Without a display named there is none to find, and SDL's probes
        // would only add their own complaints to the one line that says so.
        if (!IsGiven(display)) {
            if (IsGiven(chosen) && std::strcmp(chosen, "x11") == 0) {
                throw EPlatformError(NoDisplay(placement));
            }
            declined = NoDisplay(placement);
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        // Before SDL's start, which asks the server for much: a server
        // that goes meanwhile is one line too. Xlib writes to its socket
        // with no care for SIGPIPE, which would end the program silently
        // when the server has gone: the write's error is the connection's
        // end, which the handler says.
        std::signal(SIGPIPE, SIG_IGN);
        WatchTheDisplay();
    }
    std::string said;
    if (!InitializeVideo(said)) {
        if (x11Only) {
            // The server's own reason, where Xlib printed one (a display
            // that needs authorisation says so); Xlib prints none when
            // nothing answers.
            throw EPlatformError(std::string("cannot open display ") + display + ": " +
                                 (!said.empty() ? said : std::string("no X server answers there")));
        }
        throw EPlatformError(std::string("cannot open a window: no display could be opened: ") + SDL_GetError());
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
        std::strcmp(driver, "evdev") == 0) {
        SDL_Quit();
        throw EPlatformError(std::string("cannot open a window: no display (SDL's only video driver was '") +
                             (driver != nullptr ? driver : "none") + "', which shows nothing)");
    }
    if (!x11Only && std::strcmp(driver, "x11") == 0) {
        WatchTheDisplay();
    }
    return true;
}

}  // namespace platform
