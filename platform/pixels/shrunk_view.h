// A large pixel surface shown in a small one: the form at the screen's size
// in a screen saver's preview, so that the preview looks as the saver will.
// The picture keeps its proportions, centred, with black beside it. Each
// pixel shown is the brightest of the block of the surface under it,
// channel by channel, so that a dot of one pixel still shows however far
// the picture is shrunk. The first call after Resize() writes the whole of
// the small surface, the black beside the picture too; each later one
// shrinks again only the part that changed.
#pragma once

#include "pixels/changed_tiles.h"
#include "pixels/pixel_surface.h"

#include <cstdint>
#include <vector>

namespace platform {

class ShrunkView {
public:
    // A surface of fromWidth x fromHeight shown in intoWidth x intoHeight
    // pixels; sides of 0 or less show nothing. The next Shrink() redraws
    // the whole picture.
    void Resize(std::int32_t fromWidth, std::int32_t fromHeight, std::int32_t intoWidth, std::int32_t intoHeight);

    // Shrinks what changed in `from` since it was last taken (its changed
    // tiles, which this takes) into `into`, intoWidth x intoHeight pixels
    // row after row, and appends the rectangles of `into` that it wrote
    // to `shown`. `from` must be the size given to Resize(). Never fails.
    void Shrink(PixelSurface& from, std::uint32_t* into, std::vector<PixelRect>& shown);

private:
    // The first column (row) of `from` under each column (row) of the
    // picture, and one past the last after them.
    std::vector<std::int32_t> columns_;
    std::vector<std::int32_t> rows_;
    std::int32_t fromWidth_ = 0;
    std::int32_t fromHeight_ = 0;
    std::int32_t intoWidth_ = 0;
    std::int32_t intoHeight_ = 0;
    // Where the picture lies in `into`, and its size.
    std::int32_t left_ = 0;
    std::int32_t top_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    bool whole_ = true;
    std::vector<PixelRect> changed_;
};

}  // namespace platform
