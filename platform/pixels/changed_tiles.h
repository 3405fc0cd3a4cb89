// Which parts of a pixel surface changed since they were last taken, kept
// in square tiles, so that a backend shows only the region that a tick's
// dots touched and the cost of showing follows the dots, not the area.
// Each tile knows which of its rows changed: a tile's row is 16 pixels of
// 4 bytes, one cache line, and a backend that copies the changes copies
// only those lines.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace platform {

struct PixelRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
};

// Joins the runs of `rects`, as ChangedTiles::Take() hands them, that lie
// in one row of tiles at most eight tiles apart: fewer, wider rectangles
// to show. Each is a request to a display or a compositor, and showing a
// few unchanged tiles more costs less than a request.
void JoinRuns(std::vector<PixelRect>& rects);

class ChangedTiles {
public:
    // The log2 of the tiles' side: tiles of 16 x 16 pixels.
    static constexpr std::int32_t kTileShift = 4;

    // Tiles for a width x height surface, none changed.
    void Resize(std::int32_t width, std::int32_t height);
    // Every tile changed (a surface erased, say).
    void MarkAll();
    // Every tile of the rectangle from (x0, y0) to (x1, y1) inclusive,
    // which lies on the surface.
    void Mark(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    // The tiles of the W x W square from (x0, y0), which lies on the
    // surface, for a W no larger than a tile.
    template <std::int32_t W>
    void MarkSquare(std::int32_t x0, std::int32_t y0);

    bool Any() const { return any_; }

    // Marks everything marked here in each of `into`, all of this size,
    // and forgets it here.
    void MoveInto(std::span<ChangedTiles* const> into);

    // Hands the changed region to `show` as a few rectangles, each a run of
    // changed tiles in one row of tiles, clipped to the surface, and
    // forgets it.
    template <class Show>
    void Take(Show&& show);
    // Hands each changed row of each tile to `line`(x, y, width), in
    // pixels clipped to the surface, and forgets them.
    template <class Line>
    void TakeLines(Line&& line);

private:
    // The first changed tile of `row` from `tx` on, or tilesX_.
    std::int32_t NextChanged(const std::uint16_t* row, std::int32_t tx) const
    {
        // Sixteen unchanged tiles at a time, as four words: on a large
        // screen most of a row is unchanged.
        constexpr std::int32_t kSixteen = 16;
        while (tx + kSixteen <= tilesX_) {
            std::uint64_t words[4];
            std::memcpy(words, row + tx, sizeof words);
            if ((words[0] | words[1] | words[2] | words[3]) != 0) {
                break;
            }
            tx += kSixteen;
        }
        while (tx < tilesX_ && row[tx] == 0) {
            ++tx;
        }
        return tx;
    }

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t tilesX_ = 0;
    std::int32_t tilesY_ = 0;
    bool any_ = false;
    // Bit r of a tile: its row r changed.
    std::vector<std::uint16_t> tiles_;
};

template <std::int32_t W>
void ChangedTiles::MarkSquare(std::int32_t x0, std::int32_t y0)
{
    // A square no wider than a tile touches at most two tiles each way:
    // marking its four corners' tiles marks them all, without a branch
    // that the dots on a tile's edge would send the other way.
    static_assert(W <= (1 << kTileShift));
    const auto stride = static_cast<std::size_t>(tilesX_);
    const auto left = static_cast<std::size_t>(x0 >> kTileShift);
    const auto right = static_cast<std::size_t>((x0 + W - 1) >> kTileShift);
    std::uint16_t* const top = &tiles_[static_cast<std::size_t>(y0 >> kTileShift) * stride];
    std::uint16_t* const bottom = &tiles_[static_cast<std::size_t>((y0 + W - 1) >> kTileShift) * stride];
    // The square's rows counted from the top tile's first row: those past
    // its last are the bottom tile's, none when the two are the same.
    const std::uint32_t rows = ((1u << W) - 1u) << (static_cast<std::uint32_t>(y0) & ((1u << kTileShift) - 1u));
    const auto upper = static_cast<std::uint16_t>(rows);
    const auto lower = static_cast<std::uint16_t>(rows >> (1 << kTileShift));
    top[left] |= upper;
    top[right] |= upper;
    bottom[left] |= lower;
    bottom[right] |= lower;
    any_ = true;
}

template <class Show>
void ChangedTiles::Take(Show&& show)
{
    if (!any_) {
        return;
    }
    constexpr std::int32_t tile = 1 << kTileShift;
    for (std::int32_t ty = 0; ty < tilesY_; ++ty) {
        std::uint16_t* row = &tiles_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tilesX_)];
        for (std::int32_t tx = NextChanged(row, 0); tx < tilesX_; tx = NextChanged(row, tx)) {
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
    any_ = false;
}

template <class Line>
void ChangedTiles::TakeLines(Line&& line)
{
    if (!any_) {
        return;
    }
    constexpr std::int32_t tile = 1 << kTileShift;
    for (std::int32_t ty = 0; ty < tilesY_; ++ty) {
        std::uint16_t* row = &tiles_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tilesX_)];
        const std::int32_t top = ty * tile;
        // The rows of this row of tiles that lie on the surface.
        const std::uint32_t within = top + tile <= height_ ? 0xFFFFu : (1u << (height_ - top)) - 1u;
        for (std::int32_t tx = NextChanged(row, 0); tx < tilesX_; tx = NextChanged(row, tx + 1)) {
            std::uint32_t rows = row[tx] & within;
            row[tx] = 0;
            const std::int32_t x = tx * tile;
            const std::int32_t width = x + tile <= width_ ? tile : width_ - x;
            while (rows != 0) {
                line(x, top + std::countr_zero(rows), width);
                rows &= rows - 1;
            }
        }
    }
    any_ = false;
}

}  // namespace platform
