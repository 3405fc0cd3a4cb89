// A large surface shown shrunk, as a screen saver's preview shows the
// screen: its proportions kept and centred, every dot still there, and
// each later call the same as shrinking the whole picture afresh.
#include "pixels/shrunk_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using platform::PixelRect;
using platform::PixelSurface;
using platform::ShrunkView;

namespace {

constexpr TColor kWhite = 0xFFFFFF;

// Shrinks a copy of the surface through a view that has seen no earlier call. The result, row by
// row, is what a view used over many rounds must also arrive at.
std::vector<std::uint32_t> Whole(const PixelSurface& surface, std::int32_t width, std::int32_t height)
{
    PixelSurface copy(surface.Width(), surface.Height());
    for (std::int32_t y = 0; y < surface.Height(); ++y) {
        for (std::int32_t x = 0; x < surface.Width(); ++x) {
            // Size 1 sets a single pixel, so the copy ends up equal to the surface, which is only
            // read.
            copy.Dot(x, y, 1, static_cast<TColor>(surface.Pixel(x, y)));
        }
    }
    ShrunkView view;
    view.Resize(surface.Width(), surface.Height(), width, height);
    std::vector<std::uint32_t> into(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<PixelRect> shown;
    view.Shrink(copy, into.data(), shown);
    return into;
}

}  // namespace

TEST(ShrunkView, KeepsTheProportionsCentredAndEveryDot)
{
    // 64 x 48 in 16 x 16: a picture of 16 x 12, two black rows above it.
    PixelSurface surface(64, 48);
    surface.Dot(5, 5, 1, kWhite);
    surface.Dot(63, 47, 1, 0x0000FF);
    ShrunkView view;
    view.Resize(64, 48, 16, 16);
    // What the small surface held before: the first call paints it all.
    std::vector<std::uint32_t> into(std::size_t{16} * 16, 0xABCDEFu);
    std::vector<PixelRect> shown;
    view.Shrink(surface, into.data(), shown);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Each pixel stands for a block of 4 x 4: (5, 5) falls in block (1, 1) and (63, 47) in
            // block (15, 11), and the 2 added is for the black rows above. Everywhere else 0 is
            // expected, so a leftover 0xABCDEF fails too.
            const std::uint32_t expected = x == 1 && y == 2 + 1 ? kWhite : x == 15 && y == 2 + 11 ? 0x0000FFu : 0u;
            EXPECT_EQ(into[static_cast<std::size_t>(y * 16 + x)], expected) << x << ", " << y;
        }
    }
    // An empty list must stop the test here, because shown[0] is read next.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].x, 0) << "the first call shows the whole of it, the black beside included";
    EXPECT_EQ(shown[0].y, 0);
    EXPECT_EQ(shown[0].w, 16);
    EXPECT_EQ(shown[0].h, 16);

    // Each channel's brightest: a red and a green pixel in one block.
    surface.Dot(0, 0, 1, 0x000080);
    // Both pixels lie in block (0, 0). The higher value of each channel gives 0x00FF80; an average
    // over the 16 pixels would leave both dots almost black.
    surface.Dot(1, 1, 1, 0x00FF00);
    shown.clear();
    view.Shrink(surface, into.data(), shown);
    EXPECT_EQ(into[2 * 16 + 0], 0x00FF80u);
}

// One view and one target buffer live through 12 rounds of drawing, so a pixel that a later call
// fails to update stays wrong and shows up against Whole().
TEST(ShrunkView, EachCallIsTheWholePictureShrunkAfresh)
{
    struct Size {
        std::int32_t fromWidth, fromHeight, intoWidth, intoHeight;
    };
    // The first is limited by its height: 1280 x 1024 fits 152 x 112 as 140 x 112, with black at
    // the sides. The second barely shrinks, the third is tall and narrow in a square, and the last
    // has a target larger than its surface.
    for (const Size size :
         {Size{1280, 1024, 152, 112}, Size{300, 200, 299, 200}, Size{100, 400, 30, 30}, Size{50, 50, 80, 80}}) {
        PixelSurface surface(size.fromWidth, size.fromHeight);
        ShrunkView view;
        view.Resize(size.fromWidth, size.fromHeight, size.intoWidth, size.intoHeight);
        std::vector<std::uint32_t> into(static_cast<std::size_t>(size.intoWidth) *
                                        static_cast<std::size_t>(size.intoHeight));
        // Seeded afresh for each size, so the cases do not depend on one another's draws.
        std::mt19937 random(3);
        for (int round = 0; round < 12; ++round) {
            for (int dot = 0; dot < 40; ++dot) {
                const auto x = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(size.fromWidth));
                const auto y = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(size.fromHeight));
                // Half of them black: erased dots must go from the picture.
                surface.Dot(x, y, static_cast<std::int32_t>(random() % 5) + 1,
                            (dot & 1) != 0 ? static_cast<TColor>(random() & 0xFFFFFFu) : TColor{0});
            }
            // Taken before the call, to tell which pixels this round changed.
            const std::vector<std::uint32_t> before = into;
            std::vector<PixelRect> shown;
            view.Shrink(surface, into.data(), shown);
            // Compared as a bool, so that a failure prints the sizes and the round and not two
            // whole pictures.
            ASSERT_TRUE(into == Whole(surface, size.intoWidth, size.intoHeight))
                << size.fromWidth << " x " << size.fromHeight << " in " << size.intoWidth << " x " << size.intoHeight
                << ", round " << round;
            for (std::int32_t y = 0; y < size.intoHeight; ++y) {
                for (std::int32_t x = 0; x < size.intoWidth; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(size.intoWidth) +
                                           static_cast<std::size_t>(x);
                    if (into[at] != before[at]) {
                        // Checks one direction only: a changed pixel must lie in some rectangle,
                        // but a rectangle may also cover unchanged ones. The right and bottom
                        // edges are exclusive: x = 3 with w = 2 covers columns 3 and 4.
                        ASSERT_TRUE(std::any_of(
                            shown.begin(), shown.end(),
                            [&](const PixelRect& r) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }))
                            << "a changed pixel outside what was shown, at " << x << ", " << y;
                    }
                }
            }
        }
    }
}
