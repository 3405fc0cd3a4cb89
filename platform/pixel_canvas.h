// The canvas target of the backends that draw into memory (headless, SDL2):
// a pixel surface that the backend shows, or that the caller reads.
#pragma once

#include "pixel_surface.h"

namespace platform {

struct CanvasTarget {
    PixelSurface surface;
};

}  // namespace platform
