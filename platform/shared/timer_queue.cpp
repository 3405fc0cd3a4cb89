// The timer queue that backends with a clock of their own drive
// (timer_queue.h).
#include "shared/timer_queue.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace platform {

TimerQueue::Time TimerQueue::Now()
{
    return static_cast<Time>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

void TimerQueue::Arm(ClockTimer& timer, Time now)
{
    // Dropping the old entry first keeps at most one entry for a timer, and the new one goes to
    // the back with a fresh number.
    Disarm(timer);
    armed_.push_back(Entry{&timer, now + timer.TickInterval(), ++armings_});
}

void TimerQueue::Disarm(ClockTimer& timer)
{
    armed_.erase(std::remove_if(armed_.begin(), armed_.end(), [&timer](const Entry& e) { return e.timer == &timer; }),
                 armed_.end());
}

bool TimerQueue::Armed(const ClockTimer* timer) const
{
    return std::any_of(armed_.begin(), armed_.end(), [timer](const Entry& e) { return e.timer == timer; });
}

int TimerQueue::Timeout(Time now) const
{
    if (armed_.empty()) {
        return -1;
    }
    // The entries stand in the order of arming, not of due time, so all are looked at.
    Time next = armed_.front().due;
    for (const Entry& entry : armed_) {
        next = std::min(next, entry.due);
    }
    // Time is unsigned: the difference is taken only when next is past now, or it would wrap.
    return next <= now ? 0 : static_cast<int>(std::min<Time>(next - now, INT_MAX));
}

std::vector<TimerQueue::Taken>& TimerQueue::StartPass()
{
    if (passes_.size() <= depth_) {
        passes_.emplace_back();
    }
    std::vector<Taken>& taken = passes_[depth_];
    taken.clear();
    return taken;
}

void TimerQueue::TickDue(Time now)
{
    std::vector<Taken>& taken = StartPass();
    for (Entry& entry : armed_) {
        if (entry.due <= now) {
            const Time interval = entry.timer->TickInterval();
            // With an interval of 100 and a due time of 1000, a pass at 1030 gives 1100, and one
            // at 1250 gives 1350. This is set before any handler runs, so a pass nested in one
            // does not find the same tick due again.
            entry.due = entry.due + interval > now ? entry.due + interval : now + interval;
            taken.push_back(Taken{entry.timer, entry.arming});
        }
    }
    TickTaken(taken);
}

void TimerQueue::TickAll()
{
    // Due times stay as they are here.
    std::vector<Taken>& taken = StartPass();
    for (const Entry& entry : armed_) {
        taken.push_back(Taken{entry.timer, entry.arming});
    }
    TickTaken(taken);
}

bool TimerQueue::StillArmed(const Taken& taken) const
{
    return std::any_of(armed_.begin(), armed_.end(),
                       [&taken](const Entry& e) { return e.timer == taken.timer && e.arming == taken.arming; });
}

void TimerQueue::TickTaken(std::vector<Taken>& taken)
{
    // A pass inside a handler takes the next list.
    ++depth_;
    for (const Taken& each : taken) {
        // Asked before the pointer is followed, since an earlier handler in this pass may have
        // disarmed and freed the timer.
        if (StillArmed(each)) {
            each.timer->Tick();
        }
    }
    --depth_;
}

}  // namespace platform
