// A client area held in memory, and the one rasteriser of the pixel backends.
//
// Every pixel is a 32-bit value with the top byte 0, in one of two layouts:
// TColor's (red in the low byte, then green, then blue), or XRGB (red in the
// third byte, blue in the low one), the layout of X11's and most screens'
// memory, which a backend can then copy unconverted. The surface remembers which
// parts changed since they were last taken, in tiles, so that a backend
// shows only the region that the dots of a tick touched.
#pragma once

#include "canvas.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

struct PixelRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
};

enum class PixelLayout : std::uint8_t { Colour, Xrgb };

class PixelSurface {
public:
    // The log2 of the side of the square tiles that changes are tracked
    // in: tiles of 16 x 16 pixels.
    static constexpr std::int32_t kTileShift = 4;

    PixelSurface() = default;
    PixelSurface(std::int32_t width, std::int32_t height) { Resize(width, height); }
    // The pixels may be another's memory: a surface is neither copied nor
    // moved.
    PixelSurface(const PixelSurface&) = delete;
    PixelSurface& operator=(const PixelSurface&) = delete;

    // Chooses how pixels are kept, from the next drawing on; Colour unless
    // set.
    void SetLayout(PixelLayout layout) { layout_ = layout; }
    // `colour` as this surface keeps it.
    std::uint32_t Stored(TColor colour) const
    {
        const auto value = static_cast<std::uint32_t>(colour);
        return layout_ == PixelLayout::Colour ? value
                                              : ((value & 0xFFu) << 16) | (value & 0xFF00u) | ((value >> 16) & 0xFFu);
    }

    // New dimensions, every pixel black, the whole surface changed.
    void Resize(std::int32_t width, std::int32_t height);
    // Like Resize, but the pixels are `memory`, width x height of them row
    // after row, which the caller keeps until the next Resize or Attach or
    // the surface's end: a backend draws straight into the screen's memory.
    void Attach(std::uint32_t* memory, std::int32_t width, std::int32_t height);
    // Every pixel black, the whole surface changed.
    void Clear();

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    const std::uint32_t* Pixels() const { return pixels_; }
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const { return *At(x, y); }

    // The dot of a pen `penWidth` wide at (px, py): the square of pixels
    // with x from px - (penWidth - 1) / 2 to px + penWidth / 2, and y
    // likewise, clipped to the surface. A width of 0 or less draws nothing.
    inline void Dot(std::int32_t px, std::int32_t py, std::int32_t penWidth, TColor colour);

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
    // The dot of the pen widths in use, W known at compile time.
    template <std::int32_t W>
    inline void Square(std::int32_t px, std::int32_t py, TColor colour);
    // The part of a dot that lies on the surface, for dots across an edge
    // and pens wider than those in use.
    void DotClipped(std::int32_t px, std::int32_t py, std::int32_t penWidth, TColor colour);
    // Marks the tiles of the W x W square from (x0, y0).
    template <std::int32_t W>
    inline void MarkSquare(std::int32_t x0, std::int32_t y0);
    // Marks every tile of the rectangle from (x0, y0) to (x1, y1) inclusive.
    void MarkChanged(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    void SetDimensions(std::int32_t width, std::int32_t height);
    // The pixel at (x, y), which lies on the surface.
    std::uint32_t* At(std::int32_t x, std::int32_t y) const
    {
        return &pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    }

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t tilesX_ = 0;
    std::int32_t tilesY_ = 0;
    bool anyChange_ = false;
    PixelLayout layout_ = PixelLayout::Colour;
    std::vector<std::uint32_t> own_;
    std::uint32_t* pixels_ = own_.data();
    std::vector<std::uint8_t> changedTiles_;
};

// Inline: every particle's every step draws a dot, and most dots lie wholly
// on the surface, in one tile, and are a few pixels wide.
void PixelSurface::Dot(std::int32_t px, std::int32_t py, std::int32_t penWidth, TColor colour)
{
    switch (penWidth) {
    case 1:
        Square<1>(px, py, colour);
        break;
    case 2:
        Square<2>(px, py, colour);
        break;
    case 3:
        Square<3>(px, py, colour);
        break;
    case 4:
        Square<4>(px, py, colour);
        break;
    case 5:
        Square<5>(px, py, colour);
        break;
    default:
        if (penWidth > 0) {
            DotClipped(px, py, penWidth, colour);
        }
        break;
    }
}

template <std::int32_t W>
inline void StoreRow(std::uint32_t* row, std::uint32_t value)
{
    [&]<std::size_t... Column>(std::index_sequence<Column...>)
    {
        ((row[Column] = value), ...);
    }
    (std::make_index_sequence<static_cast<std::size_t>(W)>{});
}

template <std::int32_t W>
void PixelSurface::Square(std::int32_t px, std::int32_t py, TColor colour)
{
    // The square's top-left corner in unsigned arithmetic, which wraps
    // instead of overflowing: a corner off the top or left edge becomes
    // huge, and widened to 64 bits stays huge past the width added, so one
    // comparison per axis tells a square that lies wholly on the surface.
    constexpr std::uint32_t before = (W - 1) / 2;
    const std::uint64_t left = static_cast<std::uint32_t>(px) - before;
    const std::uint64_t top = static_cast<std::uint32_t>(py) - before;
    if (left + W > static_cast<std::uint64_t>(width_) || top + W > static_cast<std::uint64_t>(height_)) {
        DotClipped(px, py, W, colour);
        return;
    }
    const std::uint32_t value = Stored(colour);
    const auto stride = static_cast<std::size_t>(width_);
    std::uint32_t* row = At(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top));
    // W x W stores written out, so that the compiler neither loops nor
    // calls memset for the black of an erased dot.
    const auto square = [&]<std::size_t... Line>(std::index_sequence<Line...>)
    {
        (StoreRow<W>(row + Line * stride, value), ...);
    };
    square(std::make_index_sequence<static_cast<std::size_t>(W)>{});
    MarkSquare<W>(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top));
}

template <std::int32_t W>
void PixelSurface::MarkSquare(std::int32_t x0, std::int32_t y0)
{
    // A square no wider than a tile touches at most two tiles each way:
    // marking its four corners' tiles marks them all, without a branch
    // that the dots on a tile's edge would send the other way.
    static_assert(W <= (1 << kTileShift));
    const auto stride = static_cast<std::size_t>(tilesX_);
    const auto left = static_cast<std::size_t>(x0 >> kTileShift);
    const auto right = static_cast<std::size_t>((x0 + W - 1) >> kTileShift);
    std::uint8_t* const top = &changedTiles_[static_cast<std::size_t>(y0 >> kTileShift) * stride];
    std::uint8_t* const bottom = &changedTiles_[static_cast<std::size_t>((y0 + W - 1) >> kTileShift) * stride];
    top[left] = 1;
    top[right] = 1;
    bottom[left] = 1;
    bottom[right] = 1;
    anyChange_ = true;
}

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

}  // namespace platform
