// The process's one pseudo-random source.
//
// A 32-bit linear congruential generator: every draw first advances
// RandSeed <- RandSeed * 134775813 + 1 (mod 2^32), then derives its value
// from the new seed. The seed starts at 0 and the program never re-seeds
// it, so the order of draws alone decides the whole animation.
#pragma once

#include <cstdint>

// The generator's state. Only tests and tools that replay a run from the
// start set it back to 0.
extern std::uint32_t RandSeed;

// An integer from 0 to n - 1: the upper 32 bits of the 64-bit product
// seed * n. n must be positive.
inline std::int32_t RandomInt(std::int32_t n)
{
    RandSeed = RandSeed * 134775813u + 1u;
    const auto product = static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint64_t>(n);
    return static_cast<std::int32_t>(product >> 32);
}

// A real from 0 up to but not including 1: seed / 2^32, exact in a double.
inline double RandomReal()
{
    RandSeed = RandSeed * 134775813u + 1u;
    return static_cast<double>(RandSeed) * (1.0 / 4294967296.0);
}
