// An X11 window's icon at every size the program has (_NET_WM_ICON), where
// SDL sets one size only: docks and task switchers pick the size they show.
#pragma once

#include "contract/window_icon.h"

#include <SDL.h>

namespace platform {

// Sets `window`'s _NET_WM_ICON to each picture of `icon`, its main size
// first. Never fails: a window that is not X11's keeps what SDL set.
void SetX11Icon(SDL_Window* window, const TIcon& icon);

}  // namespace platform
