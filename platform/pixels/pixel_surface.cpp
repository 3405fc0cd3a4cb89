// The pixel surface's rasteriser and its changed tiles (pixel_surface.h).
#include "pixels/pixel_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace platform {

// Manages where a surface's pixels live and draws square dots and lines into them. Every change of
// memory passes through Leave() first, so a lender hears of it before the pointer moves; the new
// size then resets the change map, and blackening marks the whole map again. Drawing goes through
// pixels_, whether that points at own_ or at another's memory. Line() clips a segment and walks it
// dot by dot, and DotClipped() handles the dots that cross an edge.
void PixelSurface::SetDimensions(std::int32_t width, std::int32_t height)
{
    width_ = std::max<std::int32_t>(width, 0);
    height_ = std::max<std::int32_t>(height, 0);
    changes_.Resize(width_, height_);
}

void PixelSurface::SetLayout(PixelLayout layout)
{
    layout_ = layout;
    // Set before Clear(), whose black comes from Stored() and so depends on both the layout and
    // this alpha.
    alpha_ = layout == PixelLayout::Rgba ? 0xFF000000u : 0u;
    Clear();
}

void PixelSurface::Leave()
{
    if (lender_ != nullptr) {
        PixelLender* lender = lender_;
        // Forgotten before the call, so that a lender that calls back into Leave(), through Own()
        // for instance, is not told twice.
        lender_ = nullptr;
        lender->Left(*this);
    }
}

void PixelSurface::Allocate()
{
    // At least one pixel, because calloc may return null for a size of zero, which would pass for
    // a failure below.
    const std::size_t count =
        std::max<std::size_t>(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 1);
    own_.reset(static_cast<std::uint32_t*>(std::calloc(count, sizeof(std::uint32_t))));
    if (own_ == nullptr) {
#if defined(__cpp_exceptions)
        throw std::bad_alloc();
#else
        // A build without exceptions stops where an error happens.
        std::abort();
#endif
    }
    pixels_ = own_.get();
}

void PixelSurface::BlackenZeroed()
{
    const std::uint32_t black = Stored(clBlack);
    // Only Rgba gets here: its black is 0xFF000000, while the zeroed memory already is black in
    // the other two layouts.
    if (black != 0) {
        std::fill_n(pixels_, static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), black);
    }
    changes_.MarkAll();
}

void PixelSurface::Resize(std::int32_t width, std::int32_t height)
{
    Leave();
    SetDimensions(width, height);
    Allocate();
    BlackenZeroed();
}

void PixelSurface::Lodge(std::uint32_t* memory, std::int32_t width, std::int32_t height)
{
    Leave();
    SetDimensions(width, height);
    own_.reset();
    pixels_ = memory;
}

void PixelSurface::Attach(std::uint32_t* memory, std::int32_t width, std::int32_t height)
{
    Lodge(memory, width, height);
    Clear();
}

void PixelSurface::AttachZeroed(std::uint32_t* memory, std::int32_t width, std::int32_t height)
{
    Lodge(memory, width, height);
    BlackenZeroed();
}

void PixelSurface::Relocate(std::uint32_t* memory, PixelLender& lender)
{
    // A move within the same lender's memory is no departure, so Left() is not called. Size and
    // change map stay as they are.
    if (lender_ != &lender) {
        Leave();
        lender_ = &lender;
    }
    pixels_ = memory;
    own_.reset();
}

void PixelSurface::Own()
{
    // Left() runs while pixels_ still points at the lender's memory, and the copy below reads that
    // memory afterwards, so it must stay readable until Own() returns.
    Leave();
    // Also true for a surface that never had pixels, where both are null.
    if (pixels_ == own_.get()) {
        return;
    }
    const std::uint32_t* const from = pixels_;
    Allocate();
    std::copy_n(from, static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), pixels_);
}

void PixelSurface::Clear()
{
    std::fill_n(pixels_, static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Stored(clBlack));
    changes_.MarkAll();
}

void PixelSurface::DotClipped(std::int32_t px, std::int32_t py, std::int32_t penWidth, TColor colour)
{
    // 64-bit bounds: a point near the ends of the 32-bit range must clip,
    // not wrap.
    const std::int64_t before = (static_cast<std::int64_t>(penWidth) - 1) / 2;
    // An even width reaches one pixel further right and down: width 4 at 10 covers 9 to 12.
    const std::int64_t after = penWidth / 2;
    const std::int64_t x0 = std::max<std::int64_t>(static_cast<std::int64_t>(px) - before, 0);
    const std::int64_t x1 = std::min<std::int64_t>(static_cast<std::int64_t>(px) + after, width_ - 1);
    const std::int64_t y0 = std::max<std::int64_t>(static_cast<std::int64_t>(py) - before, 0);
    const std::int64_t y1 = std::min<std::int64_t>(static_cast<std::int64_t>(py) + after, height_ - 1);
    // Also catches an empty surface, whose last column or row is -1.
    if (x0 > x1 || y0 > y1) {
        return;
    }
    const auto x = static_cast<std::int32_t>(x0);
    const auto y = static_cast<std::int32_t>(y0);
    const auto right = static_cast<std::int32_t>(x1);
    const auto bottom = static_cast<std::int32_t>(y1);
    const std::uint32_t value = Stored(colour);
    const auto stride = static_cast<std::size_t>(width_);
    std::uint32_t* row = At(x, y);
    for (std::int32_t line = y; line <= bottom; ++line, row += stride) {
        std::fill_n(row, right - x + 1, value);
    }
    changes_.Mark(x, y, right, bottom);
}

namespace {

// Cuts the segment a-b to the rectangle [lo, hi] on both axes
// (Liang-Barsky). False when no part of it lies inside.
bool ClipSegment(double& ax, double& ay, double& bx, double& by, double lo, double hiX, double hiY)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    double t0 = 0.0;
    double t1 = 1.0;
    // Each p is the speed towards one edge and q the distance to it, so q / p is where along the
    // segment the edge is crossed. Negative p enters and raises t0, positive p leaves and lowers
    // t1. From x = -10 to 30 within -2 to 22, t0 is 8/40 = 0.2 and t1 is 32/40 = 0.8.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - lo, hiX - ax, ay - lo, hiY - ay};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment is wholly on one side of it, and dividing would be by
        // zero.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    // The far end comes first, since it needs the original ax and ay.
    bx = ax + t1 * dx;
    by = ay + t1 * dy;
    ax = ax + t0 * dx;
    ay = ay + t0 * dy;
    return true;
}

}  // namespace

void PixelSurface::Line(TPoint from, TPoint to, std::int32_t penWidth, TColor colour)
{
    if (from.X == to.X && from.Y == to.Y) {
        Dot(from.X, from.Y, penWidth, colour);
        return;
    }
    if (penWidth <= 0) {
        return;
    }
    // Only the part of the line whose dots can reach the surface is walked,
    // so a line between far-off points costs no more than one across it.
    double ax = from.X;
    double ay = from.Y;
    double bx = to.X;
    double by = to.Y;
    // A dot reaches at most half the pen's width from its centre, so a full width of margin keeps
    // every centre that can touch the surface.
    const auto margin = static_cast<double>(penWidth);
    if (!ClipSegment(ax, ay, bx, by, -margin, width_ + margin, height_ + margin)) {
        return;
    }
    std::int64_t x = std::llround(ax);
    std::int64_t y = std::llround(ay);
    const std::int64_t endX = std::llround(bx);
    const std::int64_t endY = std::llround(by);
    const std::int64_t dx = std::llabs(endX - x);
    const std::int64_t dy = -std::llabs(endY - y);
    const std::int64_t sx = x < endX ? 1 : -1;
    const std::int64_t sy = y < endY ? 1 : -1;
    // Bresenham's error term, with dy held negative. From (0, 0) to (3, 1) it starts at 3 - 1 = 2,
    // and the dots fall on (0, 0), (1, 0), (2, 1) and (3, 1).
    std::int64_t error = dx + dy;
    for (;;) {
        // Clipped ends lie between the original ones, so the casts lose nothing.
        Dot(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), penWidth, colour);
        if (x == endX && y == endY) {
            return;
        }
        // Taken once, so that both tests judge the same error; when both pass, the step is
        // diagonal.
        const std::int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

}  // namespace platform
