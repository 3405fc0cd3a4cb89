// A window's buffers at a scale above 1, against compositors that give
// them back at different times: every committed buffer must be the canvas
// enlarged, exactly; its damage must cover every pixel that changed since
// the last commit; and no buffer is written while the compositor holds it.
#include "pixels/scaled_buffers.h"

#include "held_buffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

using heldbuffers::Compositor;
using heldbuffers::Covered;
using heldbuffers::HeldBuffers;
using platform::PixelRect;
using platform::PixelSurface;
using platform::ScaledBuffers;
using platform::ScaledView;

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr std::uint32_t kUnwritten = 0xDEADBEEFu;

// A compositor's way with buffers, and the scale, in 120ths.
struct Row {
    Compositor compositor;
    std::int32_t scale;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.compositor.name;
}

class Scaled : public ::testing::TestWithParam<Row> {};

// A tick's drawing: dots across the edges, now and then a line, and once
// the whole canvas erased.
void Draw(std::size_t tick, std::mt19937& random, PixelSurface& canvas)
{
    const auto below = [&](std::int32_t most) {
        return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(most));
    };
    for (int dot = 0; dot < 12; ++dot) {
        const auto x = below(canvas.Width() + 6) - 3;
        const auto y = below(canvas.Height() + 6) - 3;
        const auto width = static_cast<std::int32_t>(random() % 6);
        canvas.Dot(x, y, width, static_cast<TColor>(random() & 0xFFFFFFu));
    }
    if (tick % 10 == 0) {
        canvas.Line(TPoint{below(canvas.Width()), -2}, TPoint{below(canvas.Width()), canvas.Height() + 2}, 2, kWhite);
    }
    if (tick == 50) {
        canvas.Clear();
    }
}

TEST_P(Scaled, EveryCommitIsTheCanvasEnlargedAndNoHeldBufferIsWritten)
{
    const Compositor& compositor = GetParam().compositor;
    const std::int32_t scale = GetParam().scale;
    ScaledView view;
    view.Resize(compositor.width, compositor.height, scale);
    const auto side = static_cast<std::size_t>(view.Width()) * static_cast<std::size_t>(view.Height());
    std::vector<std::unique_ptr<std::vector<std::uint32_t>>> memories;
    ScaledBuffers buffers;
    const auto make = [&](std::int32_t width, std::int32_t height) {
        EXPECT_EQ(width, view.Width());
        EXPECT_EQ(height, view.Height());
        if (memories.size() >= compositor.mostBuffers) {
            return ScaledBuffers::kNone;
        }
        memories.push_back(std::make_unique<std::vector<std::uint32_t>>(side, kUnwritten));
        return buffers.Add(memories.back()->data());
    };
    PixelSurface canvas(compositor.width, compositor.height);
    // What each held buffer held when it was committed.
    std::vector<std::vector<std::uint32_t>> committed(compositor.mostBuffers);
    std::vector<std::uint32_t> shown(side, kUnwritten);
    HeldBuffers held(compositor);
    std::mt19937 random(7);
    std::size_t commits = 0;
    for (std::size_t tick = 0; tick < 200; ++tick) {
        held.GiveBack(tick, [&](std::size_t back) { buffers.Release(back); });
        Draw(tick, random, canvas);
        PixelSurface expected(view.Width(), view.Height());
        ScaledView whole;
        whole.Resize(compositor.width, compositor.height, scale);
        PixelSurface copy(compositor.width, compositor.height);
        std::copy_n(canvas.Pixels(),
                    static_cast<std::size_t>(compositor.width) * static_cast<std::size_t>(compositor.height),
                    copy.Memory());
        whole.Enlarge(copy, expected);

        std::vector<PixelRect> damage;
        const std::size_t index = buffers.Commit(canvas, view, damage, make);
        for (const std::size_t still : held.Held()) {
            ASSERT_TRUE(*memories[still] == committed[still])
                << compositor.name << ": tick " << tick << ", buffer " << still << " written while held";
        }
        if (index == ScaledBuffers::kNone) {
            continue;
        }
        std::vector<PixelRect> blocks;
        blocks.reserve(damage.size());
        for (const PixelRect& rect : damage) {
            blocks.push_back(view.Blocks(rect));
        }
        const std::vector<std::uint32_t>& memory = *memories[index];
        for (std::int32_t y = 0; y < view.Height(); ++y) {
            for (std::int32_t x = 0; x < view.Width(); ++x) {
                const std::size_t at =
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(view.Width()) + static_cast<std::size_t>(x);
                ASSERT_EQ(memory[at], expected.Pixel(x, y))
                    << compositor.name << ": commit " << commits << " at (" << x << ", " << y << ")";
                if (shown[at] != memory[at]) {
                    ASSERT_TRUE(Covered(blocks, x, y))
                        << compositor.name << ": commit " << commits << ", undamaged at (" << x << ", " << y << ")";
                }
            }
        }
        shown = memory;
        committed[index] = memory;
        ++commits;
        held.Committed(index);
    }
    EXPECT_GT(commits, 100u) << compositor.name;
    if (compositor.holdsFor == 0 && compositor.stallFor == 0) {
        EXPECT_EQ(memories.size(), 1u) << compositor.name << ": one buffer is enough";
    }
    if (compositor.holdsFor == 1 && compositor.stallFor == 0) {
        EXPECT_EQ(memories.size(), 2u) << compositor.name << ": two buffers alternate";
    }
}

INSTANTIATE_TEST_SUITE_P(Compositors, Scaled,
                         ::testing::Values(Row{{"GivesEachBackAtOnceAt200", 0, 0, 0, 3}, 240},
                                           Row{{"HoldsTheShownOneAt200", 1, 0, 0, 3}, 240},
                                           Row{{"HoldsTwoAt200", 2, 0, 0, 3}, 240},
                                           Row{{"StopsGivingAnyBackAt200", 1, 20, 10, 3}, 240},
                                           Row{{"StopsGivingAnyBackWithTwoBuffersAt150", 1, 20, 10, 2}, 180},
                                           Row{{"HoldsTheShownOneAt150", 1, 0, 0, 3}, 180},
                                           Row{{"HoldsTwoAt125", 2, 0, 0, 3}, 150},
                                           Row{{"HoldsTheShownOneAt300", 1, 0, 0, 3}, 360},
                                           // Rows of more than sixteen tiles, most of them
                                           // unchanged, and a width that leaves the picture's
                                           // rows unaligned.
                                           Row{{"HoldsTheShownOneOnAWideCanvasAt200", 1, 0, 0, 3, 301, 40}, 240},
                                           Row{{"StopsGivingAnyBackOnAWideCanvasAt175", 1, 20, 10, 3, 301, 40}, 210}),
                         [](const ::testing::TestParamInfo<Row>& row) { return row.param.compositor.name; });

// Forgotten, the buffers' next commit is a whole new picture, damaged
// whole; with nothing changed, nothing is committed.
TEST(ScaledBuffersClear, StartsAWholePictureAfreshAndCommitsNothingUnchanged)
{
    ScaledView view;
    view.Resize(40, 30, 240);
    std::vector<std::uint32_t> memory(static_cast<std::size_t>(view.Width()) * static_cast<std::size_t>(view.Height()),
                                      kUnwritten);
    ScaledBuffers buffers;
    std::size_t made = 0;
    const auto make = [&](std::int32_t /*width*/, std::int32_t /*height*/) {
        ++made;
        return buffers.Add(memory.data());
    };
    PixelSurface canvas(40, 30);
    canvas.Dot(3, 3, 1, kWhite);
    std::vector<PixelRect> damage;
    ASSERT_EQ(buffers.Commit(canvas, view, damage, make), 0u);
    ASSERT_EQ(damage.size(), 2u) << "the whole canvas, as rows of tiles";
    EXPECT_EQ(memory[7 * static_cast<std::size_t>(view.Width()) + 7], static_cast<std::uint32_t>(kWhite));
    EXPECT_EQ(memory[0], 0u) << "the black is written too";
    buffers.Release(0);
    EXPECT_EQ(buffers.Commit(canvas, view, damage, make), ScaledBuffers::kNone) << "nothing changed";

    buffers.Clear();
    std::ranges::fill(memory, kUnwritten);
    ASSERT_EQ(buffers.Commit(canvas, view, damage, make), 0u) << "a new buffer, though nothing changed";
    EXPECT_EQ(made, 2u);
    EXPECT_EQ(memory[0], 0u);
    EXPECT_EQ(memory[7 * static_cast<std::size_t>(view.Width()) + 7], static_cast<std::uint32_t>(kWhite));
    ASSERT_EQ(damage.size(), 2u);
    EXPECT_EQ(damage[0].w, 40);
}

// A buffer that reads as zero gets, as its first picture, only the blocks
// of what is not black: its other pages are never written. (The memory
// here holds a mark instead of zeros, to show what was written.) Later
// pictures, and a buffer whose memory is not known so, are whole.
TEST(ScaledBuffersZeroed, AreWrittenOnlyWhereTheCanvasIsNotBlack)
{
    ScaledView view;
    view.Resize(40, 30, 240);
    const auto side = static_cast<std::size_t>(view.Width()) * static_cast<std::size_t>(view.Height());
    for (const bool zeroed : {true, false}) {
        std::vector<std::uint32_t> memory(side, kUnwritten);
        ScaledBuffers buffers;
        const auto make = [&](std::int32_t /*width*/, std::int32_t /*height*/) {
            return buffers.Add(memory.data(), zeroed);
        };
        PixelSurface canvas(40, 30);
        canvas.SetLayout(platform::PixelLayout::Xrgb);
        canvas.Dot(20, 10, 1, kWhite);
        std::vector<PixelRect> damage;
        ASSERT_EQ(buffers.Commit(canvas, view, damage, make), 0u);
        const std::size_t white = 20 * static_cast<std::size_t>(view.Width()) + 40;
        // The blocks of the tile's line that holds the dot: 32 x 2 pixels.
        constexpr long kDotsBlocks = 64;
        EXPECT_EQ(memory[white], 0xFFFFFFu);
        EXPECT_EQ(memory[white + 1], 0xFFFFFFu);
        EXPECT_EQ(std::count(memory.begin(), memory.end(), kUnwritten),
                  zeroed ? static_cast<long>(side) - kDotsBlocks : 0)
            << (zeroed ? "only the blocks of the tile's line of the dot are written" : "the whole picture is written");
    }
}

}  // namespace
