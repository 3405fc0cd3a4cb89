// Presenting a Wayland window: its canvas's changed tiles (at a HiDPI
// scale, their blocks: scale.h), joined along each row, as the damage of
// the shared-memory buffer that holds them.
#pragma once

#include "pixels/pixel_surface.h"
#include "wayland_window.h"

#include <vector>

struct wl_shm;

namespace platform::wayland {

// Attaches and commits the buffer that holds what changed since the last
// call, damaged where it did, and asks for the next frame; nothing while
// the window is not configured, while the frame asked for is not done, or
// while every buffer is the compositor's (the changes wait). `rects`
// is scratch space, kept so that a tick allocates nothing. Throws
// EPlatformError, saying why, when shared memory cannot be had.
void Present(WaylandWindow& window, wl_shm* shm, std::vector<PixelRect>& rects);

}  // namespace platform::wayland
