// The window tests' measure of what a window shows: the animation's pure
// blue and pure red pixels, counted on each side of the middle, and the
// lowest row of blue, read from one capture.
#pragma once

#include "x11_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

struct Census {
    int blueLeft = 0;
    int blueRight = 0;
    int redLeft = 0;
    int redRight = 0;
    int lowestBlue = -1;
    int width = 0;
    int height = 0;
};

// The count of a capture: width x height pixels as 0xRRGGBB, row by row.
Census CountPixels(const std::vector<std::uint32_t>& pixels, int width, int height);

Census Count(x11test::Session& session, x11test::XWindow window);

// Counts what `capture` returns until `done` holds of a count or `limit`
// has passed; the last count.
template <class Capture, class Done>
Census CaptureUntil(Capture capture, std::chrono::milliseconds limit, Done done)
{
    const auto start = std::chrono::steady_clock::now();
    Census census = capture();
    while (!done(census) && std::chrono::steady_clock::now() - start < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        census = capture();
    }
    return census;
}

// Counts the window's pixels until `done` holds of a count or `limit` has
// passed; the last count.
template <class Done>
Census CountUntil(x11test::Session& session, x11test::XWindow window, std::chrono::milliseconds limit, Done done)
{
    return CaptureUntil([&] { return Count(session, window); }, limit, done);
}

// At an outer height of H the fountain lands on H - 100; a landing
// overshoots the line by its last step plus its dot. Thrown from two thirds
// of the height, the fall is longer on a taller screen, and so is the last
// step: 28 pixels at the fastest at 480 high, and under 60 at 1024 (as
// under 50 for a flight thrown under an older, lower line at 560).
// The ground line is counted from the client area's top: at a client
// height of H under a frame, it is the outer height less 100, and the
// "Line" forms take it as it stands. The row above it is allowed for the
// rounding of a landing exactly on it.
inline bool ReachesTheLine(const Census& census, int ground)
{
    return census.lowestBlue >= ground - 1;
}
inline bool LandsOn(const Census& census, int height, int overshoot = 30)
{
    return ReachesTheLine(census, height - 100) && census.lowestBlue <= height - 100 + overshoot;
}
inline void ExpectLandingsOnTheLine(const Census& census, int ground, int overshoot = 30)
{
    EXPECT_GE(census.lowestBlue, ground - 1) << "the landings are on the ground line, " << ground;
    EXPECT_LE(census.lowestBlue, ground + overshoot) << "and none below it";
}
inline void ExpectLandingsOn(const Census& census, int height, int overshoot = 30)
{
    ExpectLandingsOnTheLine(census, height - 100, overshoot);
}

inline bool BothEffects(const Census& census)
{
    return census.blueLeft > 0 && census.redRight > 0;
}
