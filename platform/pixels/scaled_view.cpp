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
    whole_ = true;
}

void ScaledView::Enlarge(PixelSurface& from, PixelSurface& into)
{
    changed_.clear();
    from.TakeChanges([&](const PixelRect& rect) { changed_.push_back(rect); });
    if (whole_) {
        changed_.assign(1, PixelRect{0, 0, fromWidth_, fromHeight_});
        whole_ = false;
    }
    for (const PixelRect& rect : changed_) {
        EnlargeRect(from, rect, into);
    }
}

void ScaledView::EnlargeRect(const PixelSurface& from, const PixelRect& rect, PixelSurface& into) const
{
    const std::int32_t rectRight = rect.x + rect.w;
    const std::int32_t rectBottom = rect.y + rect.h;
    const std::int32_t left = columns_[static_cast<std::size_t>(rect.x)];
    const std::int32_t right = columns_[static_cast<std::size_t>(rectRight)];
    const std::int32_t top = rows_[static_cast<std::size_t>(rect.y)];
    const std::int32_t bottom = rows_[static_cast<std::size_t>(rectBottom)];
    if (left >= right || top >= bottom) {
        return;
    }
    const auto stride = static_cast<std::size_t>(width_);
    const auto fromStride = static_cast<std::size_t>(fromWidth_);
    const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
    std::uint32_t* const pixels = into.Memory();
    for (std::int32_t y = rect.y; y < rectBottom; ++y) {
        const std::int32_t first = rows_[static_cast<std::size_t>(y)];
        const std::int32_t last = rows_[static_cast<std::size_t>(y) + 1];
        if (first >= last) {
            continue;
        }
        // The row is drawn once, then copied to the block's other rows.
        const std::uint32_t* source = from.Pixels() + static_cast<std::size_t>(y) * fromStride;
        std::uint32_t* row = pixels + static_cast<std::size_t>(first) * stride;
        for (std::int32_t c = left; c < right; ++c) {
            row[c] = source[sources_[static_cast<std::size_t>(c)]];
        }
        for (std::int32_t r = first + 1; r < last; ++r) {
            std::memcpy(pixels + static_cast<std::size_t>(r) * stride + left, row + left, bytes);
        }
    }
    into.Changes().Mark(left, top, right - 1, bottom - 1);
}

}  // namespace platform
