// A large surface shown shrunk (shrunk_view.h).
#include "pixels/shrunk_view.h"

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {

// The first source index under each of `shown` indices, of `from` in all.
std::vector<std::int32_t> Starts(std::int32_t from, std::int32_t shown)
{
    // One entry more than indices shown: block i runs from starts[i] up to but not including
    // starts[i + 1], and the last entry is `from`. 10 shown as 4 gives 0, 2, 5, 7, 10. `shown`
    // must be above 0, as it divides.
    std::vector<std::int32_t> starts(static_cast<std::size_t>(shown) + 1);
    for (std::int32_t i = 0; i <= shown; ++i) {
        starts[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(static_cast<std::int64_t>(i) * from / shown);
    }
    return starts;
}

// The first index of the picture whose block ends after `at`.
std::int32_t FirstCovering(const std::vector<std::int32_t>& starts, std::int32_t at)
{
    // With starts 0, 2, 5, 7, 10 and `at` 6, the first start past 6 is at index 3, so block 2,
    // which holds 5 and 6, is the answer.
    const auto after = std::upper_bound(starts.begin(), starts.end(), at);
    return static_cast<std::int32_t>(std::max<std::ptrdiff_t>(after - starts.begin() - 1, 0));
}

// One past the last index of the picture whose block starts before `end`.
std::int32_t PastCovering(const std::vector<std::int32_t>& starts, std::int32_t end)
{
    // With the same starts, `end` 5 gives 2, as block 2 starts at 5 and is untouched, while `end`
    // 6 gives 3. The cap keeps the result within the number of blocks.
    const auto from = std::lower_bound(starts.begin(), starts.end(), end);
    return static_cast<std::int32_t>(
        std::min<std::ptrdiff_t>(from - starts.begin(), static_cast<std::ptrdiff_t>(starts.size()) - 1));
}

}  // namespace

void ShrunkView::Resize(std::int32_t fromWidth, std::int32_t fromHeight, std::int32_t intoWidth,
                        std::int32_t intoHeight)
{
    fromWidth_ = std::max(fromWidth, 0);
    fromHeight_ = std::max(fromHeight, 0);
    intoWidth_ = std::max(intoWidth, 0);
    intoHeight_ = std::max(intoHeight, 0);
    const std::int32_t into = intoHeight_;
    width_ = 0;
    height_ = 0;
    if (fromWidth_ > 0 && fromHeight_ > 0 && intoWidth_ > 0 && into > 0) {
        // The largest picture of the surface's proportions that fits, at
        // most the surface's own size.
        const bool byWidth =
            static_cast<std::int64_t>(intoWidth_) * fromHeight_ <= static_cast<std::int64_t>(into) * fromWidth_;
        // The side that limits the picture is filled, and the other follows in proportion: 4000 x
        // 2000 into 1000 x 1000 is limited by width and becomes 1000 x 500, with top_ 250.
        width_ = byWidth ? intoWidth_
                         : static_cast<std::int32_t>(static_cast<std::int64_t>(into) * fromWidth_ / fromHeight_);
        height_ = byWidth ? static_cast<std::int32_t>(static_cast<std::int64_t>(intoWidth_) * fromHeight_ / fromWidth_)
                          : into;
        // At least 1, as the division can round a thin side to 0: 1000 x 1 into 100 x 100 would
        // have no height. At most the surface's side, so that every block holds at least one
        // source pixel.
        width_ = std::clamp(width_, 1, std::min(intoWidth_, fromWidth_));
        height_ = std::clamp(height_, 1, std::min(into, fromHeight_));
    }
    left_ = (intoWidth_ - width_) / 2;
    top_ = (into - height_) / 2;
    // An empty picture still gets one block, which keeps Starts() from dividing by 0.
    columns_ = Starts(fromWidth_, std::max(width_, 1));
    rows_ = Starts(fromHeight_, std::max(height_, 1));
    whole_ = true;
}

// `from` must have the size given to Resize(), and `into` must hold intoWidth_ x intoHeight_
// pixels and keep them between calls, as later calls rewrite only the blocks that changed.
// Rectangles are appended to `shown`; what it already holds stays.
void ShrunkView::Shrink(PixelSurface& from, std::uint32_t* into, std::vector<PixelRect>& shown)
{
    changed_.clear();
    // Taken even when there is no picture to draw, so the surface's marks are forgotten either
    // way.
    from.TakeChanges([&](const PixelRect& r) { changed_.push_back(r); });
    if (width_ == 0 || height_ == 0) {
        return;
    }
    if (whole_) {
        // The black beside the picture too, and all of it shown.
        for (std::int32_t y = 0; y < intoHeight_; ++y) {
            std::uint32_t* row = into + static_cast<std::size_t>(y) * static_cast<std::size_t>(intoWidth_);
            if (y < top_ || y >= top_ + height_) {
                std::fill(row, row + intoWidth_, 0u);
            } else {
                std::fill(row, row + left_, 0u);
                std::fill(row + left_ + width_, row + intoWidth_, 0u);
            }
        }
        shown.push_back(PixelRect{0, 0, intoWidth_, intoHeight_});
        // Replaces the rectangles just taken, so that the loop below draws the whole picture and
        // not only what changed.
        changed_.assign(1, PixelRect{0, 0, fromWidth_, fromHeight_});
        whole_ = false;
    }
    const auto stride = static_cast<std::size_t>(from.Width());
    const std::uint32_t* pixels = from.Pixels();
    for (const PixelRect& r : changed_) {
        // From source pixels to the picture's: every block that the rectangle touches, even in
        // part, is included.
        const std::int32_t x0 = FirstCovering(columns_, r.x);
        const std::int32_t x1 = PastCovering(columns_, r.x + r.w);
        const std::int32_t y0 = FirstCovering(rows_, r.y);
        const std::int32_t y1 = PastCovering(rows_, r.y + r.h);
        if (x1 <= x0 || y1 <= y0) {
            continue;
        }
        for (std::int32_t y = y0; y < y1; ++y) {
            std::uint32_t* out = into + static_cast<std::size_t>(top_ + y) * static_cast<std::size_t>(intoWidth_) +
                                 static_cast<std::size_t>(left_);
            // A block is read in full even if only some of it changed, since its brightest value
            // may lie in an unchanged pixel.
            const auto rowStart = static_cast<std::size_t>(rows_[static_cast<std::size_t>(y)]);
            const auto rowEnd = static_cast<std::size_t>(rows_[static_cast<std::size_t>(y) + 1]);
            for (std::int32_t x = x0; x < x1; ++x) {
                const auto columnStart = static_cast<std::size_t>(columns_[static_cast<std::size_t>(x)]);
                const auto columnEnd = static_cast<std::size_t>(columns_[static_cast<std::size_t>(x) + 1]);
                // The brightest of each byte, whatever the layout's
                // channels are.
                std::uint32_t b0 = 0;
                std::uint32_t b1 = 0;
                std::uint32_t b2 = 0;
                std::uint32_t b3 = 0;
                for (std::size_t row = rowStart; row < rowEnd; ++row) {
                    const std::uint32_t* line = pixels + row * stride;
                    for (std::size_t column = columnStart; column < columnEnd; ++column) {
                        const std::uint32_t p = line[column];
                        // The bytes are compared in place, without shifting, and joined at the
                        // end: 0x00102030 and 0x00300010 give 0x00302030. A single bright dot in a
                        // black block thus keeps its full brightness, where an average would dim
                        // it.
                        b0 = std::max(b0, p & 0xFFu);
                        b1 = std::max(b1, p & 0xFF00u);
                        b2 = std::max(b2, p & 0xFF0000u);
                        b3 = std::max(b3, p & 0xFF000000u);
                    }
                }
                out[x] = b0 | b1 | b2 | b3;
            }
        }
        // In pixels of `into`, hence the offsets of the centred picture.
        shown.push_back(PixelRect{left_ + x0, top_ + y0, x1 - x0, y1 - y0});
    }
}

}  // namespace platform
