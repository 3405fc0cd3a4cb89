// The canvas target of the backends that draw into memory (headless, SDL2):
// a pixel surface that the backend shows, or that the caller reads.
#pragma once

#include "pixel_surface.h"

namespace platform {

struct CanvasTarget {
    PixelSurface surface;
    // Every line the canvas was asked for, dots included, drawn or clipped:
    // what checkers compare with the lines the particles owe.
    std::uint64_t lines = 0;
};

}  // namespace platform
