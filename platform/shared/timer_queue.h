// The armed timers of a backend that drives them from a clock of its own
// (or, headless, from its caller's steps).
//
// A timer that comes due ticks once however late it is, and its next tick
// is due a whole interval after the one that was due, or an interval after
// now when that is already past: ticks never pile up, as a system timer's
// don't. A handler may arm, disarm or free timers, and tick the queue again
// (a modal loop inside a handler): in one pass, only those armed when the
// pass began and armed still, by that same Arm, at their turn are ticked,
// so that a timer freed and made anew at the same address is not.
#pragma once

#include "contract/clock_timer.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace platform {

class TimerQueue {
public:
    // Milliseconds on the backend's clock.
    using Time = std::uint64_t;

    // The steady clock that a backend which drives its own clock keeps its
    // timers on, in milliseconds since some moment before the first call.
    static Time Now();

    // Due an interval after `now`. A timer armed again starts afresh.
    void Arm(ClockTimer& timer, Time now);
    void Disarm(ClockTimer& timer);
    bool Armed(const ClockTimer* timer) const;
    bool Empty() const { return armed_.empty(); }

    // How long a wait for the next due timer may last: 0 when one is due,
    // -1 when none is armed, and never more than the largest int, however
    // long the interval.
    int Timeout(Time now) const;

    // Ticks the timers due at `now`.
    void TickDue(Time now);
    // Ticks every armed timer once, in the order they were armed.
    void TickAll();

private:
    struct Entry {
        ClockTimer* timer;
        Time due;
        // Which Arm armed it: an address may be another timer's later.
        std::uint64_t arming;
    };
    struct Taken {
        ClockTimer* timer;
        std::uint64_t arming;
    };
    // The list of a new pass, which may start inside another's handler.
    std::vector<Taken>& StartPass();
    void TickTaken(std::vector<Taken>& taken);
    bool StillArmed(const Taken& taken) const;

    std::vector<Entry> armed_;
    std::uint64_t armings_ = 0;
    // The timers of the passes in progress, one list for each pass that
    // is inside another's handler, kept to spare an allocation a tick. A
    // deque, so that a deeper pass's list leaves the outer ones in place.
    std::deque<std::vector<Taken>> passes_;
    std::size_t depth_ = 0;
};

}  // namespace platform
