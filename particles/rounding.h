// Rounding of positions to whole pixels.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The nearest integer to x, an exact half going to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
//
// Positions can wander far off the window (a resize can leave a flight
// arbitrarily long), so the result is clamped to the 32-bit range instead
// of overflowing the conversion; NaN gives 0. Both ways of rounding below
// use the default IEEE mode, which is round-half-even: SSE2's conversion
// (one instruction), or elsewhere adding and subtracting 2^52, which
// rounds because the compiler may not reassociate (x + 2^52) - 2^52 into x:
// the build never allows reassociation (no -ffast-math). -ffp-contract=off
// has nothing to do with it; it keeps multiplies and adds unfused
// elsewhere.
inline std::int32_t RoundHalfEven(double x)
{
    constexpr double lowest = -2147483648.0;
    constexpr double highest = 2147483647.0;
    if (!(x >= lowest)) {
        return x < lowest ? INT32_MIN : 0;
    }
    if (!(x <= highest)) {
        return INT32_MAX;
    }
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(x));
#else
    constexpr double two52 = 4503599627370496.0;
    const double rounded = x >= 0.0 ? (x + two52) - two52 : -((-x + two52) - two52);
    return static_cast<std::int32_t>(rounded);
#endif
}
