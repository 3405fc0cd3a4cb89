// The X server's monitors as RandR tells them at this moment. SDL 2.26
// reads them once and follows only an output that is plugged in or
// unplugged: a monitor whose size or place changes, one added to the left,
// another primary keep SDL's old bounds, and SDL keeps RandR's notices to
// itself. So a connection of the backend's own hears them. Until it is
// opened (and off X11) SDL's displays stand in.
#pragma once

#include <SDL.h>

#include <vector>

namespace platform {

// Opens a connection to the X server behind `window` that hears every
// change of its monitors (the screen's, a CRTC's, an output's). Never
// fails: without RandR 1.5, or off X11, SDL's displays are the monitors.
void FollowX11Monitors(SDL_Window* window);

// The monitors, the primary one first, each in the screen's coordinates;
// never empty (one of 1 x 1 at the least). Never fails.
std::vector<SDL_Rect> Monitors();

// Whether the X server has said that its monitors changed since the last
// call; reads what it has said, without waiting, or, with `sync`, after a
// round trip, so that every change that the server made before it is
// told (a move of the pointer that comes with one, say). Never fails.
bool MonitorsChanged(bool sync = false);

}  // namespace platform
