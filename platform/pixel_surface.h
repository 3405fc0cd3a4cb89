// A client area held in memory, and the one rasteriser of the pixel backends.
//
// Every pixel is a 32-bit value in the layout of TColor: red in the low
// byte, then green, then blue, the top byte 0. The surface remembers which
// parts changed since they were last taken, in tiles, so that a backend
// shows only the region that the dots of a tick touched.
#pragma once

#include "canvas.h"

#include <cstdint>
#include <vector>

namespace platform {

struct PixelRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
};

class PixelSurface {
public:
    // Side of the square tiles that changes are tracked in.
    static constexpr std::int32_t kTileShift = 6;

    PixelSurface() = default;
    PixelSurface(std::int32_t width, std::int32_t height) { Resize(width, height); }

    // New dimensions, every pixel black, the whole surface changed.
    void Resize(std::int32_t width, std::int32_t height);
    // Every pixel black, the whole surface changed.
    void Clear();

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    const std::uint32_t* Pixels() const { return pixels_.data(); }
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const
    {
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    }

    // The dot of a pen `penWidth` wide at (px, py): the square of pixels
    // with x from px - (penWidth - 1) / 2 to px + penWidth / 2, and y
    // likewise, clipped to the surface. A width of 0 or less draws nothing.
    void Dot(std::int32_t px, std::int32_t py, std::int32_t penWidth, TColor colour);

    // The dots of that pen at every point of the straight line from `from`
    // to `to`, both ends included.
    void Line(TPoint from, TPoint to, std::int32_t penWidth, TColor colour);

    // Hands the changed region to `show` as a few rectangles, each a run of
    // changed tiles in one row of tiles clipped to the surface, and forgets
    // it.
    template <class Show>
    void TakeChanges(Show&& show);

    bool Changed() const { return anyChange_; }

private:
    void MarkChanged(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t tilesX_ = 0;
    std::int32_t tilesY_ = 0;
    bool anyChange_ = false;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint8_t> changedTiles_;
};

template <class Show>
void PixelSurface::TakeChanges(Show&& show)
{
    if (!anyChange_) {
        return;
    }
    constexpr std::int32_t tile = 1 << kTileShift;
    for (std::int32_t ty = 0; ty < tilesY_; ++ty) {
        std::uint8_t* row = &changedTiles_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tilesX_)];
        std::int32_t tx = 0;
        while (tx < tilesX_) {
            if (row[tx] == 0) {
                ++tx;
                continue;
            }
            const std::int32_t first = tx;
            while (tx < tilesX_ && row[tx] != 0) {
                row[tx] = 0;
                ++tx;
            }
            PixelRect rect;
            rect.x = first * tile;
            rect.y = ty * tile;
            rect.w = (tx * tile < width_ ? tx * tile : width_) - rect.x;
            rect.h = ((ty + 1) * tile < height_ ? (ty + 1) * tile : height_) - rect.y;
            show(rect);
        }
    }
    anyChange_ = false;
}

} // namespace platform
