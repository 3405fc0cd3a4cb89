// Which of SDL's video drivers the SDL2 backend runs on, and SDL started on
// it. This is the X11 backend: SDL's own Wayland driver has no window
// surface without OpenGL, and Wayland is the Wayland backend's. SDL falls
// back to drivers that show nothing when no display can be opened; this
// refuses them, so that a missing display is an error the user sees
// instead of a program that runs unseen.
#pragma once

#include "contract/placement.h"

#include <string>

namespace platform {

// Starts SDL's video for windows placed as `placement`: on X11, unless
// SDL_VIDEODRIVER names a driver other than x11 and wayland (that choice
// is left to SDL). Returns false, with the reason in `declined`, where no
// X display is named (DISPLAY unset) and the user did not ask for X11:
// no X server runs for it here. Throws EPlatformError, in one line that
// says why (X11 asked for and no display named, none answering, the
// server's own refusal, a driver that shows nothing), having started
// nothing.
bool StartVideo(const TPlacement& placement, std::string& declined);

}  // namespace platform
