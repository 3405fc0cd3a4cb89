// The window tests' measure of what a window shows: the animation's pure
// blue and pure red pixels, counted on each side of the middle, and the
// lowest row of blue, read from one capture.
#pragma once

#include "x11_session.h"

#include <chrono>
#include <thread>

struct Census {
    int blueLeft = 0;
    int blueRight = 0;
    int redLeft = 0;
    int redRight = 0;
    int lowestBlue = -1;
    int width = 0;
    int height = 0;
};

Census Count(x11test::Session& session, x11test::XWindow window);

// Counts the window's pixels until `done` holds of a count or `limit` has
// passed; the last count.
template <class Done>
Census CountUntil(x11test::Session& session, x11test::XWindow window, std::chrono::milliseconds limit, Done done)
{
    const auto start = std::chrono::steady_clock::now();
    Census census = Count(session, window);
    while (!done(census) && std::chrono::steady_clock::now() - start < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        census = Count(session, window);
    }
    return census;
}

inline bool BothEffects(const Census& census)
{
    return census.blueLeft > 0 && census.redRight > 0;
}
