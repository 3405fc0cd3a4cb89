// A window's scale on a HiDPI output: the buffers hold the output's pixels,
// each pixel of the canvas a block of them (pixels/scaled_view.h), so that
// the compositor shows them one for one instead of stretching and blurring
// a buffer of the desktop's pixels. A fractional scale (150 %) is followed
// where the compositor tells it (wp_fractional_scale_v1), the buffer shown
// at the window's size through a viewport; elsewhere the buffer takes the
// largest whole scale of the outputs that the window is on, and says so
// (wl_surface.set_buffer_scale). The animation is drawn as at scale 1,
// into the canvas; only its changed tiles are scaled.
#pragma once

#include "wayland_window.h"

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

// What the buffers are to hold now, at the scale taken: the canvas itself
// at a scale of 1, or else its picture at that scale, brought up to date.
// Throws EPlatformError, saying why, when shared memory cannot be had.
PixelSurface& Picture(WaylandWindow& window, wl_shm* shm);

// Damages `rect` of the buffer just attached. Through a viewport it is
// widened to edges that are whole pixels of the window's own too: a
// compositor that scales damage between the two may round it inwards,
// and leave the edges of a change unshown. Never fails.
void Damage(WaylandWindow& window, const PixelRect& rect);

}  // namespace platform::wayland
