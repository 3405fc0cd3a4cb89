// Windows of other programs that the SDL2 backend draws in under X11: a
// screen-saver host's window, or the screen's root window. The backend
// makes an SDL window of one with SDL_CreateWindowFrom; this finds it,
// checks it is there, and has its resizes and its end reported, which SDL
// does not ask the X server for on a window it did not make.
#pragma once

#include "contract/placement.h"

#include <SDL.h>

#include <cstdint>

namespace platform {

// The id of the window that `placement` (Inside or Root) names: its Host,
// or the root window's. Throws EPlatformError, in one line that names the
// window, when there is no display or no such window on it.
std::uint64_t FindHostWindow(const TPlacement& placement);

// From now on `window` (made from the host window `host`) receives the
// host's size changes and exposures as SDL window events, and the host's
// destruction as an SDL_SYSWMEVENT; X errors about the host (it went away
// between two requests) no longer end the program but mark it gone.
void FollowHostWindow(SDL_Window* window, std::uint64_t host);

// Stops following the host window: X errors go to the handler that was
// there before, and no window is gone. Never fails; does nothing when no
// host window is followed.
void StopFollowingHostWindow();

// Gives the root window, which `window` was made from, back to the
// desktop: cleared to its own background, and exposed, so that whatever
// draws on it (a desktop's icons) draws again and no frame of the
// animation stays. Never fails: a window that is not X11's is left alone.
void GiveBackTheRoot(SDL_Window* window);

// Whether the host window is gone: destroyed, as `event` (any event) or an
// X error said.
bool HostWindowGone(const SDL_Event& event);
bool HostWindowGone();

}  // namespace platform
