// A timer as the backends' clocks see it: an interval and a tick, nothing
// of the class library's timer behind it (which is one).
#pragma once

#include <cstdint>

namespace platform {

class ClockTimer {
public:
    // Milliseconds between ticks, above 0 while the timer is armed. Never
    // fails.
    virtual std::uint32_t TickInterval() const = 0;
    // One tick, on the window's thread: the timer's handler, whose failure
    // the timer reports itself, so that the clock goes on. Never throws.
    virtual void Tick() = 0;

protected:
    ClockTimer() = default;
    ~ClockTimer() = default;
    ClockTimer(const ClockTimer&) = default;
    ClockTimer& operator=(const ClockTimer&) = default;
};

}  // namespace platform
