// Whether anybody can see a window of the program's own: not while it is
// unmapped, iconified, or wholly covered by others (X11's VisibilityNotify,
// which SDL does not report). Nothing is presented to a window that nobody
// sees: the canvas goes on being drawn, and the window's exposure when it
// is seen again erases it, as any exposure does.
#pragma once

#include "sdl_window.h"

#include <SDL.h>

#include <vector>

namespace platform {

// Starts following whether `window` is covered, on X11. Never fails: where
// the X server cannot be reached through SDL, only what SDL tells (mapped,
// minimised) counts.
void FollowVisibility(SdlWindow& window);

// Takes `event` into whether `windows` can be seen: SDL's window events of
// their mapping and minimising, and X's of their covering. A window that
// another client destroyed ends the program with one line and status 1,
// through the display's error handler (event_wait.h).
void TakeVisibility(const SDL_Event& event, const std::vector<SdlWindow*>& windows);

}  // namespace platform
