// A surface shown at a HiDPI output's scale: every pixel shown is the one
// under it scaled back (nearest neighbour), the blocks' sides differ by one
// at most, and each later call redraws only what changed, and marks it.
#include "pixels/scaled_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>

using platform::PixelRect;
using platform::PixelSurface;
using platform::ScaledView;

namespace {

// Pixel (x, y) of `into` against the pixel of `from` whose area, scaled
// by scale / 120, holds its top-left corner; the first that differs.
::testing::AssertionResult ShowsNearest(const PixelSurface& from, const PixelSurface& into, std::int32_t scale)
{
    for (std::int32_t y = 0; y < into.Height(); ++y) {
        for (std::int32_t x = 0; x < into.Width(); ++x) {
            const std::int32_t fx = x * 120 / scale;
            const std::int32_t fy = y * 120 / scale;
            if (into.Pixel(x, y) != from.Pixel(fx, fy)) {
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") shows " << into.Pixel(x, y)
                                                     << ", not (" << fx << ", " << fy << ")'s " << from.Pixel(fx, fy);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

void Scatter(PixelSurface& surface, std::mt19937& random, int dots)
{
    for (int i = 0; i < dots; ++i) {
        const auto x = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(surface.Width()));
        const auto y = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(surface.Height()));
        surface.Dot(x, y, 1 + static_cast<std::int32_t>(random() % 3), static_cast<TColor>(random() & 0xFFFFFF));
    }
}

class ScaledViewAt : public ::testing::TestWithParam<std::int32_t> {};

}  // namespace

// 125 %, 150 %, 175 %, 200 % and 300 %, on a surface whose sides are no
// multiple of anything.
TEST_P(ScaledViewAt, ShowsEachPixelAsABlockOfItsColour)
{
    const std::int32_t scale = GetParam();
    PixelSurface from(37, 23);
    std::mt19937 random(static_cast<std::uint32_t>(scale));
    for (std::int32_t y = 0; y < from.Height(); ++y) {
        for (std::int32_t x = 0; x < from.Width(); ++x) {
            from.Dot(x, y, 1, static_cast<TColor>((y << 8) | x));
        }
    }
    ScaledView view;
    view.Resize(from.Width(), from.Height(), scale);
    EXPECT_EQ(view.Width(), (37 * scale + 60) / 120);
    EXPECT_EQ(view.Height(), (23 * scale + 60) / 120);
    PixelSurface into(view.Width(), view.Height());
    view.Enlarge(from, into);
    EXPECT_TRUE(ShowsNearest(from, into, scale));
    // Every block but the last (which the rounding may cut) is floor(s)
    // or ceil(s) pixels wide: never blended, never uneven by more.
    std::set<std::int32_t> sides;
    std::int32_t run = 1;
    for (std::int32_t x = 1; x < into.Width(); ++x) {
        if (into.Pixel(x, 0) == into.Pixel(x - 1, 0)) {
            ++run;
        } else {
            sides.insert(run);
            run = 1;
        }
    }
    EXPECT_EQ(*sides.begin(), scale / 120) << "the narrowest block";
    EXPECT_EQ(*sides.rbegin(), (scale + 119) / 120) << "the widest block";

    // Later dots: only their tiles are drawn again, and marked.
    into.Changes().Take([](const PixelRect&) {});
    from.Dot(20, 11, 3, 0x123456);
    view.Enlarge(from, into);
    EXPECT_TRUE(ShowsNearest(from, into, scale));
    std::int64_t marked = 0;
    into.Changes().Take([&](const PixelRect& rect) { marked += std::int64_t{rect.w} * rect.h; });
    EXPECT_GT(marked, 0);
    EXPECT_LT(marked, std::int64_t{into.Width()} * into.Height()) << "a dot marks its tiles, not the whole";
    Scatter(from, random, 200);
    view.Enlarge(from, into);
    EXPECT_TRUE(ShowsNearest(from, into, scale));
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledViewAt, ::testing::Values(150, 180, 210, 240, 360));

TEST(ScaledView, RedrawsTheWholeAfterResizeAndTakesEmptySurfaces)
{
    PixelSurface from(40, 30);
    from.Dot(5, 5, 2, 0xFFFFFF);
    ScaledView view;
    view.Resize(40, 30, 240);
    PixelSurface into(view.Width(), view.Height());
    view.Enlarge(from, into);
    // Nothing changed since, but a new scale draws the whole at it.
    view.Resize(40, 30, 180);
    PixelSurface again(view.Width(), view.Height());
    again.Dot(0, 0, 1, 0xABCDEF);
    view.Enlarge(from, again);
    EXPECT_TRUE(ShowsNearest(from, again, 180));

    PixelSurface none(0, 0);
    view.Resize(0, 0, 240);
    EXPECT_EQ(view.Width(), 0);
    PixelSurface nothing(0, 0);
    view.Enlarge(none, nothing);
}
