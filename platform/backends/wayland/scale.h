// A window's scale on a HiDPI output: the buffers hold the output's pixels,
// each pixel of the canvas a block of them (pixels/scaled_view.h), so that
// the compositor shows them one for one instead of stretching and blurring
// a buffer of the desktop's pixels. A fractional scale (150 %) is followed
// where the compositor tells it (wp_fractional_scale_v1), the buffer shown
// at the window's size through a viewport; elsewhere the buffer takes the
// largest whole scale of the outputs that the window is on, and says so
// (wl_surface.set_buffer_scale). The animation is drawn as at scale 1,
// into the canvas; only its changed lines are scaled, each straight into
// the buffer that lacks it (pixels/scaled_buffers.h).
#pragma once

#include "pixels/changed_tiles.h"
#include "wayland_window.h"

#include <vector>

struct wl_buffer;
struct wl_shm;

namespace platform::wayland {

// Forgets the window's buffers, as the canvas has a new size: the next
// Picture() makes them anew. Never fails.
void ForgetBuffers(WaylandWindow& window);

// Readies the canvas to be drawn on, out of any buffer that the compositor
// holds. Throws EPlatformError, saying why, when shared memory cannot be
// had.
void ReadyToDraw(WaylandWindow& window, wl_shm* shm);

// Takes the scale that the compositor wants the window at now, where it is
// another than the buffers': the buffers made anew, the compositor told
// how to show them, and the whole picture to be drawn anew. Never fails.
void TakeWantedScale(WaylandWindow& window);

// The buffer to attach, which holds the picture at the scale taken (the
// canvas itself at a scale of 1, or else the canvas in blocks), with what
// changed since the last commit in `damage`, in the canvas's pixels; null
// when nothing changed or every buffer is the compositor's (the changes
// wait). Throws EPlatformError, saying why, when shared memory cannot be
// had.
wl_buffer* CommitPicture(WaylandWindow& window, wl_shm* shm, std::vector<PixelRect>& damage);

// Damages the blocks that show `rect` of the canvas in the buffer just
// attached. Through a viewport they are widened to edges that are whole
// pixels of the window's own too: a compositor that scales damage between
// the two may round it inwards, and leave the edges of a change unshown.
// Never fails.
void Damage(WaylandWindow& window, const PixelRect& rect);

}  // namespace platform::wayland
