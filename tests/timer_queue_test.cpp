// The timer queue that the backends with a clock of their own drive: when
// timers come due, how long a wait may last, and what a handler may do.
#include "shared/timer_queue.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace {

// A timer of the clock's own, with nothing of the class library's: it
// counts its ticks, and runs `onTick` at each.
struct CountedTimer final : platform::ClockTimer {
    explicit CountedTimer(std::uint32_t every) : interval(every) {}
    std::uint32_t TickInterval() const override { return interval; }
    void Tick() override
    {
        ++ticks;
        if (onTick) {
            onTick();
        }
    }
    std::uint32_t interval;
    int ticks = 0;
    std::function<void()> onTick;
};

}  // namespace

TEST(TimerQueue, TheWaitIsUntilTheNextDueTimerAndNeverNegative)
{
    platform::TimerQueue queue;
    EXPECT_EQ(queue.Timeout(0), -1) << "nothing armed: wait for an event";
    CountedTimer huge(0x80000010u);
    CountedTimer ticking(50);
    struct Case {
        platform::TimerQueue::Time now;
        int timeout;
    };
    queue.Arm(huge, 1000);
    for (const Case c : {Case{1000, INT_MAX}, Case{1000 + 0x80000010ull - 5, 5}, Case{1000 + 0x80000010ull, 0}}) {
        EXPECT_EQ(queue.Timeout(c.now), c.timeout) << "now " << c.now;
    }
    queue.Arm(ticking, 1000);
    EXPECT_EQ(queue.Timeout(1000), 50) << "the huge interval does not hide the short one";
    EXPECT_EQ(queue.Timeout(1049), 1);
    EXPECT_EQ(queue.Timeout(5000), 0);
}

TEST(TimerQueue, ALateTimerTicksOnceAndIsDueAnIntervalAfterNow)
{
    platform::TimerQueue queue;
    CountedTimer timer(50);
    queue.Arm(timer, 0);
    struct Step {
        platform::TimerQueue::Time now;
        int ticks;
        int timeout;
    };
    // Due at 50: on time, 10 ms late (the next stays on the grid), then
    // three intervals late (the next is an interval after now).
    const Step steps[] = {{49, 0, 1}, {50, 1, 50}, {110, 2, 40}, {300, 3, 50}, {349, 3, 1}, {350, 4, 50}};
    for (const Step& step : steps) {
        queue.TickDue(step.now);
        EXPECT_EQ(timer.ticks, step.ticks) << "at " << step.now;
        EXPECT_EQ(queue.Timeout(step.now), step.timeout) << "at " << step.now;
    }
}

TEST(TimerQueue, AHandlerThatDisarmsADueTimerKeepsItFromTicking)
{
    platform::TimerQueue queue;
    CountedTimer second(10);
    CountedTimer first(10);
    first.onTick = [&] { queue.Disarm(second); };
    queue.Arm(first, 0);
    queue.Arm(second, 0);
    queue.TickDue(10);
    EXPECT_EQ(first.ticks, 1);
    EXPECT_EQ(second.ticks, 0);
    EXPECT_FALSE(queue.Armed(&second));
    queue.Arm(second, 10);
    queue.TickAll();
    EXPECT_EQ(first.ticks, 2);
    EXPECT_EQ(second.ticks, 0) << "disarmed again by the first's handler";
}

// A handler may tick the queue again (a modal loop runs the timers inside
// it): that inner pass ticks each armed timer, and the outer pass then
// goes on with its own list. A timer armed afresh meanwhile (as one freed
// and made anew at the same address would be) is not the one that the
// outer pass took, and is not ticked by it.
TEST(TimerQueue, AHandlerThatTicksTheQueueAgainLeavesThePassItIsInWhole)
{
    platform::TimerQueue queue;
    CountedTimer first(10);
    CountedTimer second(10);
    CountedTimer third(10);
    bool inside = false;
    first.onTick = [&] {
        if (!inside) {
            inside = true;
            queue.TickAll();
            queue.Arm(third, 10);
        }
    };
    for (CountedTimer* timer : {&first, &second, &third}) {
        queue.Arm(*timer, 0);
    }
    queue.TickDue(10);
    EXPECT_EQ(first.ticks, 2) << "once in each pass";
    EXPECT_EQ(second.ticks, 2) << "once in each pass";
    EXPECT_EQ(third.ticks, 1) << "armed afresh after the inner pass: not the outer pass's";
    EXPECT_TRUE(queue.Armed(&third));
}

// The inner pass's timers differ from the outer one's: one disarmed and one
// armed in between. The outer pass still ticks only its own, each once:
// neither the disarmed one nor the one armed after it began.
TEST(TimerQueue, AnInnerPassOverOtherTimersLeavesTheOuterPassItsOwn)
{
    platform::TimerQueue queue;
    CountedTimer first(10);
    CountedTimer second(10);
    CountedTimer third(10);
    CountedTimer fourth(10);
    bool inside = false;
    first.onTick = [&] {
        if (!inside) {
            inside = true;
            queue.Disarm(second);
            queue.Arm(fourth, 0);
            queue.TickAll();
        }
    };
    for (CountedTimer* timer : {&first, &second, &third}) {
        queue.Arm(*timer, 0);
    }
    queue.TickDue(10);
    EXPECT_EQ(first.ticks, 2) << "once in each pass";
    EXPECT_EQ(second.ticks, 0) << "disarmed before its turn in the outer pass";
    EXPECT_EQ(third.ticks, 2) << "once in each pass";
    EXPECT_EQ(fourth.ticks, 1) << "armed after the outer pass began: the inner pass's only";
}
