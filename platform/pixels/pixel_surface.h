// A client area held in memory, and the one rasteriser of the pixel backends.
//
// Every pixel is a 32-bit value in one of three layouts: TColor's (red in
// the low byte, then green, then blue, the top byte 0); XRGB (red in the
// third byte, blue in the low one), the layout of X11's and most screens'
// memory; and RGBA, TColor's with an opaque alpha in the top byte, the
// bytes of a web page's image data. A backend can then show the pixels
// unconverted. The surface remembers which parts changed since they were
// last taken (changed_tiles.h).
#pragma once

#include "contract/pen.h"
#include "pixels/changed_tiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

namespace platform {

enum class PixelLayout : std::uint8_t { Colour, Xrgb, Rgba };

// `pixel` with its lowest and third bytes swapped: TColor's layout to
// XRGB's and back, and 0xAARRGGBB to RGBA bytes.
constexpr std::uint32_t SwapRedAndBlue(std::uint32_t pixel)
{
    return (pixel & 0xFF00FF00u) | ((pixel & 0xFFu) << 16) | ((pixel >> 16) & 0xFFu);
}

class PixelSurface;

// Who lends a surface the memory that it is drawn in (a window system's
// buffer), and must hear when the surface leaves it or ends: so that the
// lender can move the surface out before its memory goes, and never moves
// one that is gone.
class PixelLender {
public:
    // `surface` no longer draws in this lender's memory. Never fails.
    virtual void Left(PixelSurface& surface) = 0;

protected:
    PixelLender() = default;
    ~PixelLender() = default;
    PixelLender(const PixelLender&) = default;
    PixelLender& operator=(const PixelLender&) = default;
};

class PixelSurface {
public:
    static constexpr std::int32_t kTileShift = ChangedTiles::kTileShift;
    // The longest side a window system's size is taken at: its windows
    // stay well below it, and the tiles' arithmetic keeps to 32 bits.
    static constexpr std::int32_t kMostSide = 1 << 15;

    PixelSurface() = default;
    PixelSurface(std::int32_t width, std::int32_t height) { Resize(width, height); }
    // The pixels may be another's memory: a surface is neither copied nor
    // moved.
    PixelSurface(const PixelSurface&) = delete;
    PixelSurface& operator=(const PixelSurface&) = delete;
    // Tells a lender whose memory it is in that it leaves.
    ~PixelSurface() { Leave(); }

    // Chooses how pixels are kept, and erases the surface to black in
    // that layout; Colour unless set.
    void SetLayout(PixelLayout layout);
    // `colour` as this surface keeps it.
    std::uint32_t Stored(TColor colour) const
    {
        const auto value = static_cast<std::uint32_t>(colour);
        return layout_ == PixelLayout::Xrgb ? SwapRedAndBlue(value) & 0xFFFFFFu : value | alpha_;
    }

    // New dimensions, every pixel black, the whole surface changed.
    void Resize(std::int32_t width, std::int32_t height);
    // Like Resize, but the pixels are `memory`, width x height of them row
    // after row, which the caller keeps until the next Resize or Attach or
    // the surface's end: a backend draws straight into the screen's memory.
    void Attach(std::uint32_t* memory, std::int32_t width, std::int32_t height);
    // The same for memory that reads as zero (shared memory just made),
    // which is written only where black is not zero in the surface's
    // layout: its pages stay untouched until a dot is drawn on them.
    void AttachZeroed(std::uint32_t* memory, std::int32_t width, std::int32_t height);
    // The pixels move to `memory`, which already holds this surface's
    // image and which `lender` keeps until the surface leaves it: the
    // surface tells it so (PixelLender::Left) at the next Resize, Attach,
    // Own or Relocate elsewhere, or at its end. What changed since it was
    // last taken stays changed. Memory of the surface's own is freed.
    void Relocate(std::uint32_t* memory, PixelLender& lender);
    // The pixels move into memory of the surface's own, unchanged, if they
    // are in another's: the caller may then free that. What changed since
    // it was last taken stays changed.
    void Own();
    // Every pixel black, the whole surface changed.
    void Clear();

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    const std::uint32_t* Pixels() const { return pixels_; }
    // The pixels, for a backend that writes them itself: it marks what it
    // writes in Changes().
    std::uint32_t* Memory() { return pixels_; }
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

    bool Changed() const { return changes_.Any(); }
    // The changed tiles themselves, for a backend that keeps maps of its
    // own.
    ChangedTiles& Changes() { return changes_; }

private:
    // The dot of the pen widths in use, W known at compile time.
    template <std::int32_t W>
    inline void Square(std::int32_t px, std::int32_t py, TColor colour);
    // The part of a dot that lies on the surface, for dots across an edge
    // and pens wider than those in use.
    void DotClipped(std::int32_t px, std::int32_t py, std::int32_t penWidth, TColor colour);
    void SetDimensions(std::int32_t width, std::int32_t height);
    // Out of the lender's memory, telling it: the pixels are about to be
    // the surface's own, or another's.
    void Leave();
    // The pixels in the caller's `memory`, of width x height, as they
    // are.
    void Lodge(std::uint32_t* memory, std::int32_t width, std::int32_t height);
    // Memory of the surface's own for its pixels, zero-filled; the
    // surface's size must be set. Throws std::bad_alloc.
    void Allocate();
    // Every pixel black, of memory that reads as zero, and the whole
    // surface changed.
    void BlackenZeroed();
    // The pixel at (x, y), which lies on the surface.
    std::uint32_t* At(std::int32_t x, std::int32_t y) const
    {
        return &pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    }

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    PixelLayout layout_ = PixelLayout::Colour;
    // The top byte of every stored colour: RGBA's opaque alpha.
    std::uint32_t alpha_ = 0;
    // Memory of the surface's own, from calloc: fresh memory that the
    // system gives reads as zero, which is black in the Colour and XRGB
    // layouts, so that a page stays untouched until a dot is drawn on it.
    struct FreeMemory {
        void operator()(std::uint32_t* memory) const { std::free(memory); }
    };
    std::unique_ptr<std::uint32_t[], FreeMemory> own_;
    std::uint32_t* pixels_ = nullptr;
    PixelLender* lender_ = nullptr;
    ChangedTiles changes_;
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
    changes_.MarkSquare<W>(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top));
}

template <class Show>
void PixelSurface::TakeChanges(Show&& show)
{
    changes_.Take(static_cast<Show&&>(show));
}

}  // namespace platform
