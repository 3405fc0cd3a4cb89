// The timer component: an event every Interval milliseconds, delivered on
// the window's thread by the backend's clock.
//
// Like a system timer it never piles up: a tick that comes late is handled
// once, and the next one is due a whole interval later. It runs while
// Enabled is on, Interval is above 0 and OnTimer is assigned.
#pragma once

#include "contract/clock_timer.h"
#include "library/component.h"
#include "library/property.h"

#include <cstdint>

class TTimer : public TComponent, public platform::ClockTimer {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

private:
    std::uint32_t GetInterval() const { return interval_; }
    void SetInterval(std::uint32_t value);
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool value);
    TNotifyEvent GetOnTimer() const { return onTimer_; }
    void SetOnTimer(TNotifyEvent value);

public:
    TProperty<std::uint32_t, TTimer, &TTimer::GetInterval, &TTimer::SetInterval> Interval{*this};
    TProperty<bool, TTimer, &TTimer::GetEnabled, &TTimer::SetEnabled> Enabled{*this};
    TProperty<TNotifyEvent, TTimer, &TTimer::GetOnTimer, &TTimer::SetOnTimer> OnTimer{*this};

    // One tick, called by the backend's clock: runs OnTimer, and reports an
    // exception that it raises through Application->ShowException, so that
    // the clock goes on.
    void Timer();

    bool Running() const { return enabled_ && interval_ > 0 && static_cast<bool>(onTimer_); }

    // The backend's clock: the interval, and Timer().
    std::uint32_t TickInterval() const override { return interval_; }
    void Tick() override { Timer(); }

private:
    void Update();

    std::uint32_t interval_ = 1000;
    bool enabled_ = true;
    bool armed_ = false;
    TNotifyEvent onTimer_;
};
