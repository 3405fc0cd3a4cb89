// The map of changed tiles and the runs joined from it (changed_tiles.h).
#include "changed_tiles.h"

#include <algorithm>

namespace platform {

void ChangedTiles::Resize(std::int32_t width, std::int32_t height)
{
    width_ = width;
    height_ = height;
    const std::int32_t tile = 1 << kTileShift;
    // Rounded up, so that a partly covered tile at the edge counts: were tiles 16 pixels wide, a
    // width of 17 would give 2.
    tilesX_ = (width + tile - 1) >> kTileShift;
    tilesY_ = (height + tile - 1) >> kTileShift;
    tiles_.assign(static_cast<std::size_t>(tilesX_) * static_cast<std::size_t>(tilesY_), 0u);
    any_ = false;
}

void ChangedTiles::MarkAll()
{
    std::fill(tiles_.begin(), tiles_.end(), std::uint8_t{1});
    any_ = !tiles_.empty();
}

// The corners are inclusive and unclipped, so both must lie within the size last given to
// Resize().
void ChangedTiles::Mark(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    const std::int32_t tx0 = x0 >> kTileShift;
    const std::int32_t tx1 = x1 >> kTileShift;
    for (std::int32_t ty = y0 >> kTileShift; ty <= (y1 >> kTileShift); ++ty) {
        std::uint8_t* row = &tiles_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tilesX_)];
        for (std::int32_t tx = tx0; tx <= tx1; ++tx) {
            row[tx] = 1;
        }
    }
    any_ = true;
}

// Joins in place: `kept` indexes the last rectangle kept and stays below `i`. Only that one is
// compared, so a row's runs must come together, left to right.
void JoinRuns(std::vector<PixelRect>& rects)
{
    constexpr std::int32_t kGap = 8 << ChangedTiles::kTileShift;
    std::size_t kept = 0;
    for (std::size_t i = 1; i < rects.size(); ++i) {
        PixelRect& last = rects[kept];
        const PixelRect& next = rects[i];
        // Runs at x 0 and 16, each 8 wide, leave a gap of 8 and become one 24 wide, unchanged
        // pixels included.
        if (next.y == last.y && next.h == last.h && next.x - (last.x + last.w) <= kGap) {
            last.w = next.x + next.w - last.x;
        } else {
            rects[++kept] = next;
        }
    }
    rects.resize(rects.empty() ? 0 : kept + 1);
}

}  // namespace platform
