// A checker of the whole animation after a tick: every particle's state
// name, counter, colour, width and reals within what its life cycle allows,
// and exactly the lines drawn that the particles' steps call for, so that a
// waiting particle is never drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class InvariantChecker {
public:
    // Remembers what each particle is about to do; call before the tick.
    void BeforeTick();
    // The first fault found, or "" when the animation is sound.
    std::string AfterTick();

private:
    enum class Step : std::uint8_t { Wait, Fly, Fade };
    std::vector<Step> steps_;
    std::uint64_t lines_ = 0;
};
