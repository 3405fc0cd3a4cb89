// The pixel surface: dots and lines to the exact pixel, clipping, the
// layouts, and the tiles that it marks as changed.
#include "pixels/pixel_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

using platform::PixelLayout;
using platform::PixelRect;
using platform::PixelSurface;

namespace {

// The pixels of `surface` that hold `colour`, as a bounding box; w = 0 when
// there are none. Fails when they do not fill the box.
PixelRect Painted(const PixelSurface& surface, std::uint32_t colour)
{
    // The corners start outside the surface on the wrong side of each other, so that the first
    // matching pixel replaces all four through min and max.
    std::int32_t x0 = surface.Width();
    std::int32_t y0 = surface.Height();
    std::int32_t x1 = -1;
    std::int32_t y1 = -1;
    std::int32_t count = 0;
    for (std::int32_t y = 0; y < surface.Height(); ++y) {
        for (std::int32_t x = 0; x < surface.Width(); ++x) {
            if (surface.Pixel(x, y) == colour) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
                ++count;
            }
        }
    }
    // With no match the corners still hold their start values, which would give a negative width;
    // callers test w against 0 instead.
    if (count == 0) {
        return PixelRect{};
    }
    const PixelRect box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    // Two pixels at (0, 0) and (1, 1) count 2 in a box of 4 and fail here. The box is returned all
    // the same, so the caller's own checks still run.
    EXPECT_EQ(count, box.w * box.h) << "the painted pixels are not a filled rectangle";
    return box;
}

}  // namespace

TEST(Dot, CoversTheSquareOfThePenWidth)
{
    struct Case {
        std::int32_t width;
        PixelRect square;
    };
    // x from px - (w - 1) / 2 to px + w / 2, y likewise, around (10, 20).
    const Case cases[] = {
        {1, {10, 20, 1, 1}}, {2, {10, 20, 2, 2}}, {3, {9, 19, 3, 3}}, {4, {9, 19, 4, 4}},
        {5, {8, 18, 5, 5}},  {6, {8, 18, 6, 6}},  {9, {6, 16, 9, 9}},
    };
    // Width 4 runs from 10 - 3 / 2 = 9 to 10 + 4 / 2 = 12: an even width has its extra pixel to
    // the right and below. Each case has a new surface, since an earlier dot of the same colour
    // would widen the box.
    for (const Case& c : cases) {
        PixelSurface surface(40, 40);
        surface.Dot(10, 20, c.width, 0x00B40000);
        const PixelRect box = Painted(surface, 0x00B40000u);
        EXPECT_EQ(box.x, c.square.x) << "width " << c.width;
        EXPECT_EQ(box.y, c.square.y) << "width " << c.width;
        EXPECT_EQ(box.w, c.square.w) << "width " << c.width;
        EXPECT_EQ(box.h, c.square.h) << "width " << c.width;
    }
}

TEST(Dot, IsClippedToTheSurface)
{
    struct Case {
        std::int32_t x, y, width;
        PixelRect visible;  // w = 0: nothing
    };
    // By the same formula, width 5 at 0 covers -2 to 2, of which 0 to 2 show, and width 2 at -1
    // covers -1 and 0, so one column is left. At INT32_MAX, adding 5 / 2 no longer fits 32 bits,
    // nor does subtracting 2 at INT32_MIN. Width 0 must draw nothing, although the formula alone
    // would give it one pixel, from 4 to 4.
    const Case cases[] = {
        {0, 0, 5, {0, 0, 3, 3}},
        {9, 9, 5, {7, 7, 3, 3}},
        {-1, 5, 2, {0, 5, 1, 2}},
        {-2, 5, 2, {}},
        {10, 5, 3, {9, 4, 1, 3}},
        {5, 11, 5, {3, 9, 5, 1}},
        {5, 12, 5, {}},
        {INT32_MAX, INT32_MAX, 5, {}},
        {INT32_MIN, INT32_MIN, 5, {}},
        {INT32_MIN, 3, 2, {}},
        {4, 4, 0, {}},
        {4, 4, -3, {}},
    };
    for (const Case& c : cases) {
        PixelSurface surface(10, 10);
        surface.Dot(c.x, c.y, c.width, 0x000000FF);
        const PixelRect box = Painted(surface, 0x000000FFu);
        EXPECT_EQ(box.w, c.visible.w) << "dot at " << c.x << "," << c.y << " width " << c.width;
        // An empty box has no position to compare.
        if (box.w != 0) {
            EXPECT_EQ(box.x, c.visible.x);
            EXPECT_EQ(box.y, c.visible.y);
            EXPECT_EQ(box.h, c.visible.h);
        }
    }
}

TEST(Dot, KeepsThePenColourAsThePixelValue)
{
    PixelSurface surface(4, 4);
    surface.Dot(1, 1, 1, RGBToColor(0x12, 0x34, 0x56));
    // Red is the lowest byte of a colour, blue the third.
    EXPECT_EQ(surface.Pixel(1, 1), 0x00563412u);
    // Components are cut to their low byte, not clamped: -1 becomes 0xFF, 256 becomes 0 and 0x1FF
    // becomes 0xFF.
    EXPECT_EQ(RGBToColor(-1, 256, 0x1FF), 0x00FF00FF);
}

TEST(Dot, InEachLayoutStoresTheColourAsThatLayoutSays)
{
    struct Case {
        platform::PixelLayout layout;
        std::uint32_t colour;  // RGBToColor(0x12, 0x34, 0x56)
        std::uint32_t red;     // RGBToColor(0xAB, 0, 0)
        std::uint32_t black;
    };
    const Case cases[] = {
        {platform::PixelLayout::Colour, 0x00563412u, 0x000000ABu, 0u},
        {platform::PixelLayout::Xrgb, 0x00123456u, 0x00AB0000u, 0u},
        {platform::PixelLayout::Rgba, 0xFF563412u, 0xFF0000ABu, 0xFF000000u},
    };
    for (const Case& c : cases) {
        PixelSurface surface(4, 4);
        surface.SetLayout(c.layout);
        EXPECT_EQ(Painted(surface, c.black).w, 4) << "erased to black in the layout";
        surface.Dot(1, 1, 2, RGBToColor(0x12, 0x34, 0x56));
        // It covers columns -2 to 0 and rows 2 to 4, so only column 0 shows, clear of the first
        // dot, which covers 1 to 2 both ways.
        surface.Dot(-1, 3, 3, RGBToColor(0xAB, 0, 0));  // clipped at the left and bottom edges
        EXPECT_EQ(surface.Pixel(2, 2), c.colour);
        EXPECT_EQ(Painted(surface, c.red).w, 1);
        EXPECT_EQ(surface.Stored(clBlack), c.black);
        // The first dot had coloured (1, 1), so black there afterwards shows that the resize
        // erases too, with the black of the layout set before.
        surface.Resize(2, 2);
        EXPECT_EQ(surface.Pixel(1, 1), c.black) << "a resize keeps the layout";
    }
    // The lowest and third bytes change places; alpha 0x80 and green 0x34 stay.
    EXPECT_EQ(platform::SwapRedAndBlue(0x80123456u), 0x80563412u) << "an icon's 0xAARRGGBB to RGBA bytes";
}

TEST(Attach, DrawsIntoTheCallersMemoryFromBlack)
{
    // The filler is not black, so that the erasing by Attach shows in the count of 6 * 3 = 18.
    std::vector<std::uint32_t> screen(std::size_t{6} * 3, 0xDEADBEEFu);
    PixelSurface surface(2, 2);
    surface.Attach(screen.data(), 6, 3);
    EXPECT_EQ(surface.Pixels(), screen.data());
    EXPECT_EQ(std::count(screen.begin(), screen.end(), 0u), 18) << "erased to black";
    std::vector<PixelRect> rects;
    surface.TakeChanges([&](const PixelRect& r) { rects.push_back(r); });
    ASSERT_EQ(rects.size(), 1u) << "all of it changed";
    EXPECT_EQ(rects[0].w, 6);
    EXPECT_EQ(rects[0].h, 3);

    // The last pixel of the caller's memory: rows follow each other without padding, so (5, 2) is
    // at 2 * 6 + 5 = 17.
    surface.Dot(5, 2, 1, 0x00FFFFFF);
    EXPECT_EQ(screen[2 * 6 + 5], 0x00FFFFFFu);
    surface.Resize(3, 3);
    surface.Dot(0, 0, 1, 0x00FFFFFF);
    EXPECT_EQ(screen[0], 0u) << "after a resize the surface has its own pixels again";
    EXPECT_EQ(surface.Pixel(0, 0), 0x00FFFFFFu);
}

// Memory that reads as zero is black already where black is zero: it is
// not written, so that its pages stay untouched, and is erased where black
// is not zero (the page's opaque alpha). Either way all of it changed.
TEST(Attach, ZeroedMemoryIsWrittenOnlyWhereBlackIsNotZero)
{
    for (const auto& [layout, written] : {std::pair{PixelLayout::Xrgb, false}, std::pair{PixelLayout::Colour, false},
                                          std::pair{PixelLayout::Rgba, true}}) {
        // Deliberately not zeroed, against what AttachZeroed is told: in real zeros, a needless
        // write of black 0 could not be told from no write. A count of 0 then means that the
        // filler was left alone.
        std::vector<std::uint32_t> screen(std::size_t{6} * 3, 0xDEADBEEFu);
        PixelSurface surface;
        surface.SetLayout(layout);
        surface.AttachZeroed(screen.data(), 6, 3);
        EXPECT_EQ(std::count(screen.begin(), screen.end(), surface.Stored(clBlack)), written ? 18 : 0)
            << "layout " << static_cast<int>(layout);
        std::vector<PixelRect> rects;
        surface.TakeChanges([&](const PixelRect& r) { rects.push_back(r); });
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0].w * rects[0].h, 18);
    }
}

TEST(Line, DrawsEveryPointBetweenItsEnds)
{
    PixelSurface surface(20, 20);
    // Both ends are drawn, hence 12 - 2 + 1 = 11 pixels.
    surface.Line(TPoint{2, 3}, TPoint{12, 3}, 1, 0x0000FF00);
    const PixelRect box = Painted(surface, 0x0000FF00u);
    EXPECT_EQ(box.x, 2);
    EXPECT_EQ(box.w, 11);
    EXPECT_EQ(box.h, 1);

    PixelSurface diagonal(20, 20);
    diagonal.Line(TPoint{0, 0}, TPoint{5, 5}, 1, 0x0000FF00);
    // Checked pixel by pixel, since Painted would fail on a diagonal: 6 pixels in a box of 36.
    for (std::int32_t i = 0; i <= 5; ++i) {
        EXPECT_EQ(diagonal.Pixel(i, i), 0x0000FF00u) << i;
    }
}

TEST(Line, BetweenFarPointsOnlyWalksTheVisiblePart)
{
    PixelSurface surface(16, 16);
    // The ends are 2^32 - 1 apart, more than 32 signed bits hold and far too many points to visit
    // one by one. Width 3 around row 8 gives rows 7 to 9.
    surface.Line(TPoint{INT32_MIN, 8}, TPoint{INT32_MAX, 8}, 3, 0x000000FF);
    const PixelRect box = Painted(surface, 0x000000FFu);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.w, 16);
    EXPECT_EQ(box.y, 7);
    EXPECT_EQ(box.h, 3);
    PixelSurface away(16, 16);
    // Its rows pass the surface, but its rightmost column is -100, or -99 with the pen's width, so
    // nothing may show.
    away.Line(TPoint{INT32_MIN, INT32_MIN}, TPoint{-100, INT32_MAX}, 3, 0x000000FF);
    EXPECT_EQ(Painted(away, 0x000000FFu).w, 0);
}

TEST(Changes, OfADotAcrossFourTilesAreAllFour)
{
    constexpr std::int32_t tile = 1 << PixelSurface::kTileShift;
    // Width 1 is left out because it would stay within one tile.
    for (std::int32_t width = 2; width <= 5; ++width) {
        PixelSurface surface(3 * tile, 3 * tile);
        // Takes what is marked so far, so that the next call reports the dot alone.
        surface.TakeChanges([](const PixelRect&) {});
        // Centred on the last pixel of the middle tile: width 2 covers 2 * tile - 1 and 2 * tile
        // in both directions, and so reaches the next tile right and below.
        surface.Dot(2 * tile - 1, 2 * tile - 1, width, 0x00FFFFFF);
        std::vector<PixelRect> rects;
        surface.TakeChanges([&](const PixelRect& r) { rects.push_back(r); });
        // Four tiles come as two rectangles: neighbours in a row are joined into one of 2 * tile,
        // rows are reported separately, the upper one first.
        ASSERT_EQ(rects.size(), 2u) << "width " << width;
        for (std::size_t row = 0; row < 2; ++row) {
            EXPECT_EQ(rects[row].x, tile) << "width " << width;
            EXPECT_EQ(rects[row].y, static_cast<std::int32_t>(row + 1) * tile) << "width " << width;
            EXPECT_EQ(rects[row].w, 2 * tile) << "width " << width;
        }
    }
}
