// The timer component (timer.h), armed and disarmed on the backend's
// clock at every change.
#include "library/timer.h"

#include "contract/backend.h"
#include "library/showing_exceptions.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer()
{
    if (armed_) {
        platform::Current().DisarmTimer(*this);
    }
}

void TTimer::SetInterval(std::uint32_t value)
{
    interval_ = value;
    Update();
}

void TTimer::SetEnabled(bool value)
{
    enabled_ = value;
    Update();
}

void TTimer::SetOnTimer(TNotifyEvent value)
{
    onTimer_ = static_cast<TNotifyEvent&&>(value);
    Update();
}

// Every change restarts the interval, as a system timer does when it is
// set again.
void TTimer::Update()
{
    if (armed_) {
        platform::Current().DisarmTimer(*this);
        armed_ = false;
    }
    if (Running()) {
        platform::Current().ArmTimer(*this);
        armed_ = true;
    }
}

void TTimer::Timer()
{
    ShowingExceptions([this] { onTimer_(this); });
}
