// A pixel surface shown in blocks of whole pixels (scaled_view.h).
#include "pixels/scaled_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A pixel stored where it is not read again: around the caches where the
// processor can, so that a store costs no fetch of the line it lands in.
inline void StorePixel(std::uint32_t* at, std::uint32_t pixel)
{
#if defined(__SSE2__)
    _mm_stream_si32(reinterpret_cast<int*>(at), static_cast<int>(pixel));
#else
    *at = pixel;
#endif
}

// 200 %: each pixel of `source` twice, in the rows `upper` and `lower`.
void StreamDoubled(const std::uint32_t* source, std::size_t count, std::uint32_t* upper, std::uint32_t* lower)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    constexpr std::uintptr_t kAligned = 15;
    if (((reinterpret_cast<std::uintptr_t>(upper) | reinterpret_cast<std::uintptr_t>(lower)) & kAligned) == 0) {
        for (; i + 4 <= count; i += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
            const __m128i low = _mm_unpacklo_epi32(four, four);
            const __m128i high = _mm_unpackhi_epi32(four, four);
            auto* const up = reinterpret_cast<__m128i*>(upper + (i * 2));
            auto* const down = reinterpret_cast<__m128i*>(lower + (i * 2));
            _mm_stream_si128(up, low);
            _mm_stream_si128(up + 1, high);
            _mm_stream_si128(down, low);
            _mm_stream_si128(down + 1, high);
        }
    }
#endif
    for (; i < count; ++i) {
        const std::uint32_t pixel = source[i];
        const std::size_t at = i * 2;
        StorePixel(upper + at, pixel);
        StorePixel(upper + at + 1, pixel);
        StorePixel(lower + at, pixel);
        StorePixel(lower + at + 1, pixel);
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

void ScaledView::StreamLine(const PixelSurface& from, std::int32_t x, std::int32_t y, std::int32_t width,
                            std::uint32_t* into) const
{
    const std::int32_t left = columns_[static_cast<std::size_t>(x)];
    const std::int32_t end = x + width;
    const std::int32_t right = columns_[static_cast<std::size_t>(end)];
    const std::int32_t top = rows_[static_cast<std::size_t>(y)];
    const std::int32_t bottom = rows_[static_cast<std::size_t>(y) + 1];
    const auto stride = static_cast<std::size_t>(width_);
    const std::uint32_t* source = from.Pixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fromWidth_);
    std::uint32_t* const row = into + static_cast<std::size_t>(top) * stride;
    if (times_ == 2 && bottom - top == 2) {
        StreamDoubled(source + x, static_cast<std::size_t>(width), row + left, row + stride + left);
        return;
    }
    // Each row of the block from the surface, not from the row above it,
    // which the stores have not left in the caches.
    for (std::int32_t r = top; r < bottom; ++r) {
        std::uint32_t* const at = row + static_cast<std::size_t>(r - top) * stride;
        for (std::int32_t c = left; c < right; ++c) {
            StorePixel(at + c, source[sources_[static_cast<std::size_t>(c)]]);
        }
    }
}

void ScaledView::Stored()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace platform
