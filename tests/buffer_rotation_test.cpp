// The Wayland canvas's moves between buffers, against compositors that give
// buffers back at different times: every committed buffer must hold the
// canvas exactly, and its damage must cover every pixel that changed since
// the last commit.
#include "pixels/buffer_rotation.h"

#include "held_buffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using heldbuffers::Compositor;
using heldbuffers::Covered;
using heldbuffers::HeldBuffers;
using platform::BufferRotation;
using platform::PixelRect;
using platform::PixelSurface;

namespace {

// Neither side is a multiple of the 16-pixel tile (300 pixels make 19 tiles below): 70 leaves a
// last column 6 pixels wide and 45 a last row 13 high, so partial tiles are exercised too.
constexpr std::int32_t kWidth = 70;
constexpr std::int32_t kHeight = 45;
// White reads the same whichever end red is at, so a stored pixel can be compared with the colour
// directly.
constexpr TColor kWhite = 0xFFFFFF;

// The name as a test's name may spell it: each word capitalised, joined.
std::string CaseName(const ::testing::TestParamInfo<Compositor>& row)
{
    // "holds two" becomes "HoldsTwo"; spaces and commas are dropped because GoogleTest takes only
    // letters, digits and underscores here. Names must also stay distinct once joined, or the
    // suite is refused.
    std::string name;
    bool wordStarts = true;
    for (const char c : std::string_view(row.param.name)) {
        // The cast matters: isalnum and toupper are undefined for a negative char.
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            wordStarts = true;
            continue;
        }
        name += wordStarts ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStarts = false;
    }
    return name;
}

class Rotation : public ::testing::TestWithParam<Compositor> {};

TEST_P(Rotation, EveryCommitShowsTheCanvasAndItsDamageCoversWhatChanged)
{
    const Compositor& compositor = GetParam();
    const std::int32_t canvasWidth = compositor.width;
    const std::int32_t canvasHeight = compositor.height;
    // Declared before the rotation and the canvas, so destroyed after both: the canvas's pixels
    // may lie in one of these buffers until the end. The position here must match the index that
    // Add() returns, since the check looks up memories[index].
    std::vector<std::unique_ptr<std::vector<std::uint32_t>>> memories;
    BufferRotation rotation;
    const auto make = [&](std::int32_t width, std::int32_t height) {
        // At the limit the rotation is refused a buffer and has to manage with those it has, or
        // let the commit wait.
        if (memories.size() >= compositor.mostBuffers) {
            return BufferRotation::kNone;
        }
        // The filler has a non-zero top byte, which no colour drawn here has, so a pixel that the
        // rotation forgot to copy into a new buffer cannot pass for a right one.
        memories.push_back(std::make_unique<std::vector<std::uint32_t>>(
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xDEADBEEFu));
        return rotation.Add(memories.back()->data(), width, height);
    };
    PixelSurface canvas(canvasWidth, canvasHeight);
    // The reference: it gets the same drawing but is never handed to the rotation, so no move
    // between buffers can disturb it.
    PixelSurface expected(canvasWidth, canvasHeight);
    // The picture as last committed. It starts as filler, so the first commit differs everywhere
    // and its damage must cover the whole canvas.
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(canvasWidth) * static_cast<std::size_t>(canvasHeight),
                                     0xDEADBEEFu);
    HeldBuffers held(compositor);
    // A fixed seed, reduced by % and not by a library distribution, gives the same drawing with
    // every standard library.
    std::mt19937 random(7);
    const auto below = [&](std::int32_t most) {
        return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(most));
    };
    std::size_t commits = 0;
    std::size_t moves = 0;
    std::size_t lastCurrent = BufferRotation::kNone;
    for (std::size_t tick = 0; tick < 200; ++tick) {
        // Order matters: buffers come back first so that Writable() can use them, and Writable()
        // precedes the drawing because the dots go straight into whatever memory the canvas is in
        // by then.
        held.GiveBack(tick, [&](std::size_t back) { rotation.Release(back); });
        rotation.Writable(canvas, make);
        if (rotation.Current() != lastCurrent && lastCurrent != BufferRotation::kNone) {
            ++moves;
        }
        for (int dot = 0; dot < 12; ++dot) {
            // From -3 to canvasWidth + 2, so some dots straddle an edge or miss the canvas. Values
            // are drawn once into locals, since both surfaces must get the same ones.
            const auto x = below(canvasWidth + 6) - 3;
            const auto y = below(canvasHeight + 6) - 3;
            const auto width = static_cast<std::int32_t>(random() % 6);
            const auto colour = static_cast<TColor>(random() & 0xFFFFFFu);
            canvas.Dot(x, y, width, colour);
            expected.Dot(x, y, width, colour);
        }
        if (tick % 10 == 0) {
            // Starts above the canvas and ends below it, so the line crosses every row.
            const TPoint from{below(canvasWidth), -2};
            const TPoint to{below(canvasWidth), canvasHeight + 2};
            canvas.Line(from, to, 2, kWhite);
            expected.Line(from, to, 2, kWhite);
        }
        // Tick 50 also draws a line, so this wipes fresh drawing along with the old; the damage
        // must then cover what turned black.
        if (tick == 50) {
            canvas.Clear();
            expected.Clear();
        }
        std::vector<PixelRect> damage;
        const std::size_t index = rotation.Commit(canvas, damage, make);
        // No buffer was free. `shown` stays as it was, so the next commit's damage must cover the
        // changes of all the ticks skipped.
        if (index == BufferRotation::kNone) {
            continue;
        }
        lastCurrent = index;
        ASSERT_EQ(rotation.Current(), index) << compositor.name << ": the canvas is in the buffer committed";
        const std::vector<std::uint32_t>& memory = *memories[index];
        for (std::int32_t y = 0; y < canvasHeight; ++y) {
            for (std::int32_t x = 0; x < canvasWidth; ++x) {
                const std::size_t at =
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(canvasWidth) + static_cast<std::size_t>(x);
                ASSERT_EQ(memory[at], expected.Pixel(x, y))
                    << compositor.name << ": commit " << commits << " at (" << x << ", " << y << ")";
                // Only one direction is checked: damage may cover unchanged pixels, but must not
                // miss a changed one.
                if (shown[at] != memory[at]) {
                    ASSERT_TRUE(Covered(damage, x, y))
                        << compositor.name << ": commit " << commits << ", undamaged at (" << x << ", " << y << ")";
                }
                shown[at] = memory[at];
            }
        }
        ++commits;
        held.Committed(index);
    }
    // Ticks without a commit check nothing, so a rotation that mostly waited would otherwise pass.
    EXPECT_GT(commits, 100u) << compositor.name;
    if (compositor.holdsFor == 0 && compositor.stallFor == 0) {
        EXPECT_EQ(memories.size(), 1u) << compositor.name << ": one buffer is enough";
        EXPECT_EQ(moves, 0u) << compositor.name << ": the canvas never moves, so nothing is copied";
    }
    // The shown buffer returns only once another is committed, so two are needed; the third that
    // the limit allows must not be made.
    if (compositor.holdsFor == 1 && compositor.stallFor == 0) {
        EXPECT_EQ(memories.size(), 2u) << compositor.name << ": two buffers alternate";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Compositors, Rotation,
    ::testing::Values(Compositor{"gives each back at once", 0, 0, 0, 3},
                      Compositor{"holds the shown one until the next commit", 1, 0, 0, 3},
                      Compositor{"holds two", 2, 0, 0, 3},
                      Compositor{"stops giving any back for a while", 1, 20, 10, 3},
                      Compositor{"stops giving any back, with two buffers at most", 1, 20, 10, 2},
                      // Rows of more than sixteen tiles, most of them unchanged: the
                      // maps' paths that pass over sixteen at a time.
                      Compositor{"holds the shown one, on a canvas 19 tiles wide", 1, 0, 0, 3, 300, 40},
                      Compositor{"stops giving any back, on a canvas 19 tiles wide", 1, 20, 10, 3, 300, 40}),
    CaseName);

TEST(RotationOnResize, ANewSizeStartsAfreshInMemoryOfTheCanvasOwn)
{
    std::vector<std::uint32_t> memory(static_cast<std::size_t>(kWidth) * kHeight);
    BufferRotation rotation;
    // Serves the first size only. At 71 x 45 the canvas needs 3195 pixels and this memory holds
    // 3150.
    const auto make = [&](std::int32_t width, std::int32_t height) {
        return width == kWidth && height == kHeight ? rotation.Add(memory.data(), width, height)
                                                    : BufferRotation::kNone;
    };
    PixelSurface canvas(kWidth, kHeight);
    canvas.Dot(3, 3, 1, kWhite);
    std::vector<PixelRect> damage;
    ASSERT_EQ(rotation.Commit(canvas, damage, make), 0u);
    EXPECT_EQ(canvas.Pixels(), memory.data()) << "drawn straight into the buffer";
    // Rows follow each other without padding, so (3, 3) is at 3 * 70 + 3 = 213.
    EXPECT_EQ(memory[3 * kWidth + 3], static_cast<std::uint32_t>(kWhite));

    canvas.Resize(kWidth + 1, kHeight);
    rotation.Clear();
    EXPECT_EQ(rotation.Current(), BufferRotation::kNone);
    EXPECT_NE(canvas.Pixels(), memory.data());
    EXPECT_EQ(rotation.Commit(canvas, damage, make), BufferRotation::kNone) << "no buffer of the new size: it waits";
    canvas.Dot(0, 0, 1, kWhite);
    EXPECT_EQ(canvas.Pixel(0, 0), static_cast<std::uint32_t>(kWhite));
}

// The buffers' memory may go at a new size or scale while the surface
// drawn in it is kept (a window's scaled picture, resized after): clearing
// the rotation, or its end, moves the surface out first, its picture and
// its changes whole. Scribbling on the freed memory must not reach it.
TEST(RotationOnResize, ItsEndOrAClearMovesTheSurfaceOutOfTheBuffersFirst)
{
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "the rotation's end" : "Clear()");
        std::vector<std::uint32_t> memory(static_cast<std::size_t>(kWidth) * kHeight);
        PixelSurface canvas(kWidth, kHeight);
        {
            BufferRotation rotation;
            const auto make = [&](std::int32_t width, std::int32_t height) {
                return rotation.Add(memory.data(), width, height);
            };
            canvas.Dot(3, 3, 1, kWhite);
            std::vector<PixelRect> damage;
            ASSERT_EQ(rotation.Commit(canvas, damage, make), 0u);
            ASSERT_EQ(canvas.Pixels(), memory.data());
            // Drawn after the commit, so it exists only in the buffer's memory and is still
            // uncommitted when the rotation lets go.
            canvas.Dot(5, 4, 1, kWhite);
            if (!destroyed) {
                rotation.Clear();
                EXPECT_EQ(rotation.Current(), BufferRotation::kNone);
            }
        }
        // Overwriting stands for freeing: a surface still in this memory would show the filler,
        // while reading memory really freed would be undefined.
        std::ranges::fill(memory, 0xDEADBEEFu);
        EXPECT_NE(canvas.Pixels(), memory.data());
        EXPECT_EQ(canvas.Pixel(3, 3), static_cast<std::uint32_t>(kWhite));
        EXPECT_EQ(canvas.Pixel(5, 4), static_cast<std::uint32_t>(kWhite)) << "a change made in the buffer is kept";
        EXPECT_EQ(canvas.Pixel(0, 0), 0u);
        EXPECT_TRUE(canvas.Changed()) << "what changed since the last commit stays changed";
        canvas.Clear();
    }
}

// A surface that ends first tells the rotation, which then leaves it be.
TEST(RotationOnResize, ASurfaceThatEndsFirstIsLeftAlone)
{
    std::vector<std::uint32_t> memory(static_cast<std::size_t>(kWidth) * kHeight);
    BufferRotation rotation;
    const auto make = [&](std::int32_t width, std::int32_t height) {
        return rotation.Add(memory.data(), width, height);
    };
    {
        // The scope ends the canvas while the rotation lives on, with the buffer it was drawn in
        // still allocated.
        PixelSurface canvas(kWidth, kHeight);
        canvas.Dot(3, 3, 1, kWhite);
        std::vector<PixelRect> damage;
        ASSERT_EQ(rotation.Commit(canvas, damage, make), 0u);
    }
    EXPECT_EQ(rotation.Current(), BufferRotation::kNone);
    // Nothing is compared after this: the call must simply not reach for the surface that has
    // ended.
    rotation.Clear();
}

}  // namespace
