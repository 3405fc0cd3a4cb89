// The random source and the rounding: the known draws from the starting
// seed, and the rounding of halves to even.
#include "random.h"
#include "rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

TEST(Random, StartsFromTheSameSeedAndGivesTheKnownDraws)
{
    RandSeed = 0;
    EXPECT_EQ(RandomInt(500), 0);
    EXPECT_EQ(RandomInt(500), 15);
    EXPECT_EQ(RandomInt(500), 430);
    EXPECT_EQ(RandSeed, 3698175007u);
}

namespace {

// The seed whose next advance gives `next`: the multiplier's inverse
// modulo 2^32 undoes the step.
std::uint32_t SeedBefore(std::uint32_t next)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(next - 1u) * 3645876429ull);
}

}  // namespace

TEST(Random, DrawsStayInTheirRangesAtTheExtremeSeeds)
{
    RandSeed = SeedBefore(0);
    EXPECT_EQ(RandomReal(), 0.0);
    RandSeed = SeedBefore(0xFFFFFFFFu);
    EXPECT_EQ(RandomReal(), 4294967295.0 / 4294967296.0);
    RandSeed = SeedBefore(0xFFFFFFFFu);
    EXPECT_EQ(RandomInt(255), 254);
    RandSeed = SeedBefore(0);
    EXPECT_EQ(RandomInt(255), 0);
    RandSeed = 0;
    EXPECT_EQ(RandomReal(), 1.0 / 4294967296.0);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    struct Case {
        double in;
        std::int32_t out;
    };
    const Case cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {-0.5, 0},
        {1.5, 2},
        {2.4999, 2},
        {2.5000001, 3},
        {240.99470696784556, 241},
        {387.3118498915809, 387},
        {464.0, 464},
        {-0.4, 0},
        {4503599627370497.0, INT32_MAX},
        {2147483647.4, 2147483647},
        {2147483647.5, INT32_MAX},
        {-2147483648.5, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {1e300, INT32_MAX},
        {-1e300, INT32_MIN},
        // Non-finite values clamp too, and never overflow the conversion.
        {std::numeric_limits<double>::infinity(), INT32_MAX},
        {-std::numeric_limits<double>::infinity(), INT32_MIN},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << "RoundHalfEven(" << c.in << ")";
    }
}
