// An animated, looping GIF, written a frame at a time as the run goes.
//
// GIF holds 256 colours: the palette keeps black exact and spreads the
// rest over the shades the particles are drawn in, pure blues and pure
// reds, two steps of a component apart.
#pragma once

#include "output_file.h"
#include "pixels/pixel_surface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct GifFileType;

namespace replay {

struct PaletteColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Index 0 is black, 1 to 127 blues, 128 to 255 reds.
const std::array<PaletteColour, 256>& Palette();
// The palette entry for a pixel (TColor layout: red in the low byte).
std::uint8_t PaletteIndex(std::uint32_t pixel);

class GifWriter {
public:
    // A GIF of `width` x `height` (the largest frame) whose frames each
    // show for `centiseconds`. Throws WriteError.
    GifWriter(OutputFile& file, std::int32_t width, std::int32_t height, std::uint16_t centiseconds);
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // The surface as the next frame, from the top-left corner; the rest of
    // a larger screen shows black. Throws WriteError.
    void AddFrame(const platform::PixelSurface& surface);
    // Ends the GIF. Throws WriteError.
    void Finish();

private:
    [[noreturn]] void Fail();

    // Closes a GIF that was never finished, also when the constructor
    // throws.
    struct Closer {
        void operator()(GifFileType* gif) const;
    };

    OutputFile& file_;
    std::unique_ptr<GifFileType, Closer> gif_;
    std::uint16_t centiseconds_;
    std::vector<std::uint8_t> line_;
};

}  // namespace replay
