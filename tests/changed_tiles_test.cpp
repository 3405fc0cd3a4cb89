// The changed tiles of a surface, on their own: what is marked, and the
// rectangles it is handed over as.
#include "pixels/changed_tiles.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using platform::ChangedTiles;
using platform::PixelRect;

namespace {

constexpr std::int32_t kTile = 1 << ChangedTiles::kTileShift;

std::vector<std::tuple<int, int, int, int>> Take(ChangedTiles& tiles)
{
    std::vector<std::tuple<int, int, int, int>> rects;
    tiles.Take([&](const PixelRect& r) { rects.emplace_back(r.x, r.y, r.w, r.h); });
    return rects;
}

}  // namespace

TEST(ChangedTiles, AreHandedOverAsRunsOfTilesClippedToTheSurfaceAndThenForgotten)
{
    const std::int32_t width = 5 * kTile + 3;
    const std::int32_t height = 2 * kTile + 5;
    ChangedTiles tiles;
    tiles.Resize(width, height);
    EXPECT_FALSE(tiles.Any());
    EXPECT_TRUE(Take(tiles).empty()) << "new tiles are unchanged";

    tiles.MarkAll();
    using Rects = std::vector<std::tuple<int, int, int, int>>;
    EXPECT_EQ(Take(tiles), (Rects{{0, 0, width, kTile}, {0, kTile, width, kTile}, {0, 2 * kTile, width, 5}}));
    EXPECT_TRUE(Take(tiles).empty()) << "taken, then forgotten";

    tiles.Mark(kTile - 1, 1, kTile, 2);                        // two tiles of the first row
    tiles.Mark(width - 1, height - 1, width - 1, height - 1);  // the last tile, cut short by both edges
    tiles.Mark(3 * kTile, 0, 3 * kTile, 0);                    // a run of its own in the same row
    EXPECT_TRUE(tiles.Any());
    EXPECT_EQ(Take(tiles),
              (Rects{{0, 0, 2 * kTile, kTile}, {3 * kTile, 0, kTile, kTile}, {5 * kTile, 2 * kTile, 3, 5}}));
    EXPECT_FALSE(tiles.Any());
}

TEST(ChangedTiles, ASquareMarksEveryTileItTouchesAndNoOther)
{
    using Rects = std::vector<std::tuple<int, int, int, int>>;
    ChangedTiles tiles;
    tiles.Resize(3 * kTile, 3 * kTile);
    tiles.MarkSquare<5>(2 * kTile - 2, 2 * kTile - 2);  // across four tiles
    EXPECT_EQ(Take(tiles), (Rects{{kTile, kTile, 2 * kTile, kTile}, {kTile, 2 * kTile, 2 * kTile, kTile}}));
    tiles.MarkSquare<5>(kTile, kTile);  // wholly in one
    EXPECT_EQ(Take(tiles), (Rects{{kTile, kTile, kTile, kTile}}));
    tiles.MarkSquare<kTile>(0, 0);  // as wide as a tile, on the grid
    EXPECT_EQ(Take(tiles), (Rects{{0, 0, kTile, kTile}}));
}

TEST(ChangedTiles, KnowEachRowOfATileThatChangedAndHandItOverAsALine)
{
    using Lines = std::vector<std::tuple<int, int, int>>;
    const auto lines = [](ChangedTiles& tiles) {
        Lines out;
        tiles.TakeLines([&](std::int32_t x, std::int32_t y, std::int32_t w) { out.emplace_back(x, y, w); });
        return out;
    };
    ChangedTiles tiles;
    tiles.Resize(2 * kTile + 3, kTile + 2);
    tiles.MarkSquare<3>(kTile - 1, kTile - 2);  // across four tiles, its last row in the second row of tiles
    EXPECT_EQ(lines(tiles), (Lines{{0, kTile - 2, kTile},
                                   {0, kTile - 1, kTile},
                                   {kTile, kTile - 2, kTile},
                                   {kTile, kTile - 1, kTile},
                                   {0, kTile, kTile},
                                   {kTile, kTile, kTile}}));
    EXPECT_TRUE(lines(tiles).empty()) << "taken, then forgotten";
    tiles.Mark(2 * kTile, 3, 2 * kTile + 2, 4);  // the last column of tiles, 3 pixels wide
    tiles.MarkAll();                             // and rows past the bottom edge are not handed over
    const Lines all = lines(tiles);
    EXPECT_EQ(all.size(), std::size_t{3} * (kTile + 2));
    EXPECT_EQ(all.back(), (std::tuple<int, int, int>{2 * kTile, kTile + 1, 3}));

    tiles.Mark(1, 5, 1, 6);
    ChangedTiles first;
    ChangedTiles second;
    first.Resize(2 * kTile + 3, kTile + 2);
    second.Resize(2 * kTile + 3, kTile + 2);
    second.Mark(kTile, kTile, kTile, kTile);
    ChangedTiles* const into[] = {&first, &second};
    tiles.MoveInto(into);
    EXPECT_FALSE(tiles.Any()) << "moved, so forgotten here";
    EXPECT_TRUE(lines(tiles).empty());
    EXPECT_EQ(lines(first), (Lines{{0, 5, kTile}, {0, 6, kTile}}));
    EXPECT_EQ(lines(second), (Lines{{0, 5, kTile}, {0, 6, kTile}, {kTile, kTile, kTile}})) << "added to its own";
}

TEST(ChangedTiles, RunsOfOneRowUpToEightTilesApartAreJoined)
{
    using platform::PixelRect;
    const auto run = [](int tile, int row, int tiles) {
        return PixelRect{tile * kTile, row * kTile, tiles * kTile, kTile};
    };
    const auto as = [](const std::vector<PixelRect>& rects) {
        std::vector<std::tuple<int, int, int, int>> out;
        out.reserve(rects.size());
        for (const PixelRect& r : rects) {
            out.emplace_back(r.x, r.y, r.w, r.h);
        }
        return out;
    };
    std::vector<PixelRect> rects{run(0, 0, 2), run(10, 0, 1), run(20, 0, 1),
                                 run(0, 1, 1), run(0, 2, 1),  PixelRect{9 * kTile, 2 * kTile, 5, 3}};
    platform::JoinRuns(rects);
    using Rects = std::vector<std::tuple<int, int, int, int>>;
    EXPECT_EQ(as(rects), (Rects{{0, 0, 11 * kTile, kTile},        // eight tiles apart: one
                                {20 * kTile, 0, kTile, kTile},    // nine: apart
                                {0, kTile, kTile, kTile},         // another row: apart
                                {0, 2 * kTile, kTile, kTile},     // the same row, but a different height
                                {9 * kTile, 2 * kTile, 5, 3}}));  // (an edge's tile): apart
    std::vector<PixelRect> none;
    platform::JoinRuns(none);
    EXPECT_TRUE(none.empty());
}
