// A pixel surface shown on a screen of more pixels than its own: the form
// on a HiDPI output, whose compositor takes a buffer of the output's
// pixels. Each pixel of the surface becomes a block of whole pixels of the
// same colour (nearest neighbour, never blended), so that the dots stay
// sharp: s x s at a whole scale s, and at a fractional one blocks whose
// sides differ by one at most (1 or 2 pixels at 1.5). Scales are counted
// in 120ths, as Wayland's fractional scale gives them. The first call
// after Resize() writes the whole picture; each later one only what
// changed.
#pragma once

#include "pixels/pixel_surface.h"

#include <cstdint>
#include <vector>

namespace platform {

class ScaledView {
public:
    // A scale of 1: the unit that scales are counted in.
    static constexpr std::int32_t kUnit = 120;

    // The number of pixels that `side` pixels take at `scale`: rounded to
    // the nearest, halves up, as a compositor sizes a buffer for a
    // fractional scale.
    static std::int32_t Scaled(std::int32_t side, std::int32_t scale)
    {
        return static_cast<std::int32_t>((static_cast<std::int64_t>(side) * scale + kUnit / 2) / kUnit);
    }

    // A surface of fromWidth x fromHeight shown at `scale` (in 120ths,
    // more than kUnit), in Width() x Height() pixels. The next Enlarge()
    // redraws the whole picture.
    void Resize(std::int32_t fromWidth, std::int32_t fromHeight, std::int32_t scale);

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }

    // Draws what changed in `from` since it was last taken (its changed
    // tiles, which this takes) into `into`, marking what it writes there.
    // `from` must be the size given to Resize(), `into` Width() x
    // Height(). Never fails.
    void Enlarge(PixelSurface& from, PixelSurface& into);

    // Draws the line of `width` pixels of `from` from (x, y) as its blocks
    // into `into`, a picture of Width() x Height() pixels with no gap
    // between rows, marking nothing, with stores that go around the caches
    // where the processor has them: for memory that is written and not
    // read again here, as a buffer that another process shows. Stored()
    // must come before another process may read what they wrote. Never
    // fails.
    void StreamLine(const PixelSurface& from, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::uint32_t* into) const;
    // Orders the stores of StreamLine() before any that follow. Never
    // fails.
    static void Stored();

    // The blocks that show `rect` of the surface: where its edges fall in
    // the picture. Never fails.
    PixelRect Blocks(const PixelRect& rect) const
    {
        const auto at = [](const std::vector<std::int32_t>& edges, std::int32_t i) {
            return edges[static_cast<std::size_t>(i)];
        };
        const std::int32_t left = at(columns_, rect.x);
        const std::int32_t top = at(rows_, rect.y);
        return PixelRect{left, top, at(columns_, rect.x + rect.w) - left, at(rows_, rect.y + rect.h) - top};
    }

private:
    // Draws the line of `width` pixels of `from` from (x, y) as its
    // blocks, and marks them.
    void EnlargeLine(const PixelSurface& from, std::int32_t x, std::int32_t y, std::int32_t width,
                     PixelSurface& into) const;

    // The first column (row) shown of each column (row) of `from`, and
    // one past the last after them.
    std::vector<std::int32_t> columns_;
    std::vector<std::int32_t> rows_;
    // The column of `from` that each column shown shows.
    std::vector<std::int32_t> sources_;
    std::int32_t fromWidth_ = 0;
    std::int32_t fromHeight_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    // A whole scale's factor; 0 for a fractional one.
    std::int32_t times_ = 0;
    bool whole_ = true;
};

}  // namespace platform
