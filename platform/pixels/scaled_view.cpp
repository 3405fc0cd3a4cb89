// A pixel surface shown in blocks of whole pixels (scaled_view.h).
#include "pixels/scaled_view.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Where each edge between pixels of `from`, and its two ends, falls in
// `into`: at ceil(i * scale / unit), the first pixel of `into` that shows
// pixel i, and never past the side of `into`.
void Boundaries(std::vector<std::int32_t>& at, std::int32_t from, std::int32_t into, std::int32_t scale)
{
    at.resize(static_cast<std::size_t>(from) + 1);
    for (std::int32_t i = 0; i <= from; ++i) {
        const std::int64_t first = (static_cast<std::int64_t>(i) * scale + ScaledView::kUnit - 1) / ScaledView::kUnit;
        at[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::min<std::int64_t>(first, into));
    }
}

}  // namespace

void ScaledView::Resize(std::int32_t fromWidth, std::int32_t fromHeight, std::int32_t scale)
{
    fromWidth_ = std::max(fromWidth, 0);
    fromHeight_ = std::max(fromHeight, 0);
    width_ = Scaled(fromWidth_, scale);
    height_ = Scaled(fromHeight_, scale);
    Boundaries(columns_, fromWidth_, width_, scale);
    Boundaries(rows_, fromHeight_, height_, scale);
    // Column c shows the pixel of `from` under it: floor(c * unit / scale),
    // which lies inside `from` as the shown width is rounded, not raised.
    sources_.resize(static_cast<std::size_t>(width_));
    for (std::int32_t c = 0; c < width_; ++c) {
        sources_[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(static_cast<std::int64_t>(c) * kUnit / scale);
    }
    times_ = scale % kUnit == 0 ? scale / kUnit : 0;
    whole_ = true;
}

void ScaledView::Enlarge(PixelSurface& from, PixelSurface& into)
{
    if (whole_) {
        from.Changes().Take([](const PixelRect& /*rect*/) {});
        for (std::int32_t y = 0; y < fromHeight_; ++y) {
            EnlargeLine(from, 0, y, fromWidth_, into);
        }
        whole_ = false;
        return;
    }
    // Line by line: most of a changed tile's rows are not, and the lines
    // that the buffers are then given are only the changed ones' blocks.
    from.Changes().TakeLines(
        [&](std::int32_t x, std::int32_t y, std::int32_t width) { EnlargeLine(from, x, y, width, into); });
}

void ScaledView::EnlargeLine(const PixelSurface& from, std::int32_t x, std::int32_t y, std::int32_t width,
                             PixelSurface& into) const
{
    const std::int32_t left = columns_[static_cast<std::size_t>(x)];
    const std::int32_t end = x + width;
    const std::int32_t right = columns_[static_cast<std::size_t>(end)];
    const std::int32_t top = rows_[static_cast<std::size_t>(y)];
    const std::int32_t bottom = rows_[static_cast<std::size_t>(y) + 1];
    if (left >= right || top >= bottom) {
        return;
    }
    const auto stride = static_cast<std::size_t>(width_);
    const std::uint32_t* source = from.Pixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fromWidth_);
    std::uint32_t* const row = into.Memory() + static_cast<std::size_t>(top) * stride;
    if (times_ == 2) {
        // 200 %, the common HiDPI scale: both rows of each block at once.
        std::uint32_t* const upper = row + left;
        std::uint32_t* const lower = upper + stride;
        for (std::int32_t i = x; i < end; ++i) {
            const std::uint32_t pixel = source[i];
            const auto at = static_cast<std::size_t>(i - x) * 2;
            upper[at] = pixel;
            upper[at + 1] = pixel;
            lower[at] = pixel;
            lower[at + 1] = pixel;
        }
    } else {
        // The block's first row is drawn, then copied to its others.
        for (std::int32_t c = left; c < right; ++c) {
            row[c] = source[sources_[static_cast<std::size_t>(c)]];
        }
        const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
        for (std::int32_t r = top + 1; r < bottom; ++r) {
            std::memcpy(row + static_cast<std::size_t>(r - top) * stride + left, row + left, bytes);
        }
    }
    into.Changes().Mark(left, top, right - 1, bottom - 1);
}

}  // namespace platform
