// A pixel surface as an 8-bit RGB PNG, pixel for pixel.
#pragma once

#include "output_file.h"
#include "pixels/pixel_surface.h"

namespace replay {

// Throws WriteError.
void WritePng(OutputFile& file, const platform::PixelSurface& surface);

}  // namespace replay
