// The map of changed tiles and the runs joined from it (changed_tiles.h).
#include "pixels/changed_tiles.h"

#include <algorithm>
#include <cstring>

namespace platform {

void ChangedTiles::Resize(std::int32_t width, std::int32_t height)
{
    width_ = width;
    height_ = height;
    const std::int32_t tile = 1 << kTileShift;
    // Rounds up so that a partial tile at the edge counts: with 16-pixel tiles a width of 17 needs
    // 2.
    tilesX_ = (width + tile - 1) >> kTileShift;
    tilesY_ = (height + tile - 1) >> kTileShift;
    tiles_.assign(static_cast<std::size_t>(tilesX_) * static_cast<std::size_t>(tilesY_), std::uint16_t{0});
    any_ = false;
}

void ChangedTiles::MarkAll()
{
    std::fill(tiles_.begin(), tiles_.end(), std::uint16_t{0xFFFF});
    // A surface without tiles has nothing to hand on, so it stays unchanged.
    any_ = !tiles_.empty();
}

// Adds this map's marks to each map in `into`, then clears its own. Tiles are matched by index, so
// the maps must have the same dimensions, and this map must not be among them.
void ChangedTiles::MoveInto(std::span<ChangedTiles* const> into)
{
    if (!any_) {
        return;
    }
    // Four tiles to a word: their rows' bits or'ed as one 64-bit word are
    // each tile's or'ed. Sixteen tiles at a time are passed over while
    // they are unchanged, as most are.
    constexpr std::size_t kWord = sizeof(std::uint64_t) / sizeof(std::uint16_t);
    constexpr std::size_t kWords = 4;
    const std::size_t count = tiles_.size();
    std::size_t at = 0;
    for (; at + kWord * kWords <= count; at += kWord * kWords) {
        std::uint64_t rows[kWords];
        std::memcpy(rows, &tiles_[at], sizeof rows);
        if ((rows[0] | rows[1] | rows[2] | rows[3]) == 0) {
            continue;
        }
        for (ChangedTiles* other : into) {
            std::uint64_t theirs[kWords];
            std::memcpy(theirs, &other->tiles_[at], sizeof theirs);
            for (std::size_t word = 0; word < kWords; ++word) {
                theirs[word] |= rows[word];
            }
            std::memcpy(&other->tiles_[at], theirs, sizeof theirs);
        }
        std::memset(&tiles_[at], 0, sizeof rows);
    }
    // The tiles left after the last full block of sixteen: of 40 tiles, the loop above takes 32
    // and this one 8.
    for (; at < count; ++at) {
        for (ChangedTiles* other : into) {
            other->tiles_[at] |= tiles_[at];
        }
        tiles_[at] = 0;
    }
    for (ChangedTiles* other : into) {
        other->any_ = true;
    }
    any_ = false;
}

// Both corners are inclusive and must lie on the surface, as nothing is clipped here. Each tile
// holds one bit per pixel row, the lowest bit for its top row; columns are not told apart within a
// tile.
void ChangedTiles::Mark(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    constexpr std::int32_t last = (1 << kTileShift) - 1;
    const std::int32_t tx0 = x0 >> kTileShift;
    const std::int32_t tx1 = x1 >> kTileShift;
    for (std::int32_t ty = y0 >> kTileShift; ty <= (y1 >> kTileShift); ++ty) {
        const std::int32_t top = ty << kTileShift;
        const std::int32_t from = std::max(y0, top) - top;
        const std::int32_t to = std::min(y1, top + last) - top;
        // For y0 = 10 and y1 = 20 the first tile gets rows 10 to 15 (0xFC00) and the one below
        // rows 0 to 4 (0x001F).
        const auto rows = static_cast<std::uint16_t>((0xFFFFu >> (last - to)) & (0xFFFFu << from));
        std::uint16_t* row = &tiles_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tilesX_)];
        for (std::int32_t tx = tx0; tx <= tx1; ++tx) {
            row[tx] |= rows;
        }
    }
    any_ = true;
}

// Joins neighbours in place when they share y and height and lie at most eight tiles apart, taking
// in the unchanged pixels between. Rectangles of one row must follow each other from left to
// right. With 16-pixel tiles, runs 16 wide at x = 0 and x = 144 become one of width 160.
void JoinRuns(std::vector<PixelRect>& rects)
{
    constexpr std::int32_t kGap = 8 << ChangedTiles::kTileShift;
    std::size_t kept = 0;
    for (std::size_t i = 1; i < rects.size(); ++i) {
        PixelRect& last = rects[kept];
        const PixelRect& next = rects[i];
        if (next.y == last.y && next.h == last.h && next.x - (last.x + last.w) <= kGap) {
            last.w = next.x + next.w - last.x;
        } else {
            // `kept` never passes `i`, so no rectangle is overwritten before it is read.
            rects[++kept] = next;
        }
    }
    rects.resize(rects.empty() ? 0 : kept + 1);
}

}  // namespace platform
