// The headless backend: forms on in-memory pixel surfaces, with a clock
// that the caller steps and a size that the caller sets.
//
// A form's client area is its whole outer size: there is no frame. Tests
// and tools run a program's own handlers through it without a display.
#pragma once

#include "contract/backend.h"
#include "pixels/pixel_surface.h"

#include <cstdint>

namespace platform::headless {

// One tick of every running timer, in the order they were started.
void Tick();

// The outer size of the form whose window is `form` (its WindowHandle())
// becomes width x height, and the client area is erased to black, as a window system does on a resize. Sizes below 0
// count as 0, and past 32,768 (MemoryWindow::kMostSide) as 32,768, in the form's Width and Height as in the surface.
void Resize(Window* form, std::int32_t width, std::int32_t height);

// What the client area of the form whose window is `form` holds.
PixelSurface& Surface(Window* form);

}  // namespace platform::headless
