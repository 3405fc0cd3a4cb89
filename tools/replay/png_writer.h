// A pixel surface as an 8-bit RGB PNG, pixel for pixel.
#pragma once

#include "atomic_file.h"
#include "pixel_surface.h"

namespace replay {

// Throws WriteError.
void WritePng(AtomicFile& file, const platform::PixelSurface& surface);

}  // namespace replay
