// Which parts of a pixel surface changed since they were last taken, kept
// in square tiles, so that a backend shows only the region that a tick's
// dots touched and the cost of showing follows the dots, not the area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

    // Hands the changed region to `show` as a few rectangles, each a run of
    // changed tiles in one row of tiles, clipped to the surface, and
    // forgets it.
    template <class Show>
    void Take(Show&& show);

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t tilesX_ = 0;
    std::int32_t tilesY_ = 0;
    bool any_ = false;
    std::vector<std::uint8_t> tiles_;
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
    std::uint8_t* const top = &tiles_[static_cast<std::size_t>(y0 >> kTileShift) * stride];
    std::uint8_t* const bottom = &tiles_[static_cast<std::size_t>((y0 + W - 1) >> kTileShift) * stride];
    top[left] = 1;
    top[right] = 1;
    bottom[left] = 1;
    bottom[right] = 1;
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
        std::uint8_t* row = &tiles_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tilesX_)];
        std::int32_t tx = 0;
        while (tx < tilesX_) {
            if (row[tx] == 0) {
                // Eight unchanged tiles at a time: on a large screen most
                // of a row is unchanged.
                std::uint64_t eight = 0;
                if (tx + 8 <= tilesX_ && (std::memcpy(&eight, row + tx, 8), eight == 0)) {
                    tx += 8;
                } else {
                    ++tx;
                }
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
    any_ = false;
}

}  // namespace platform
