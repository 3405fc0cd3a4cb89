// The focus rule of a screen saver (saver_focus.h).
#include "saver_focus.h"

#include <algorithm>

namespace platform {

namespace {

// 0 stands for "never": a time of 0 is kept as 1.
SaverFocus::Time Stamp(SaverFocus::Time now)
{
    return std::max<SaverFocus::Time>(now, 1);
}

}  // namespace

void SaverFocus::Entered(Surface surface, std::uint32_t serial)
{
    if (surface == Surface::Gone) {
        return;
    }
    // Serials wrap around, as unsigned numbers do.
    if (device_ == Device::Keyboard && leftAt_ != 0 && serial != leftSerial_ + 1) {
        lost_ = true;
    }
    held_ = true;
    came_ = true;
    leftAt_ = 0;
}

void SaverFocus::Left(Surface surface, std::uint32_t serial, Time now)
{
    // A surface the saver destroyed had the focus: nobody took it.
    if (surface == Surface::Gone) {
        return;
    }
    held_ = false;
    leftSerial_ = serial;
    leftAt_ = Stamp(now);
}

void SaverFocus::Shown(Time now)
{
    if (shownAt_ == 0) {
        shownAt_ = Stamp(now);
    }
}

void SaverFocus::Moved(Time now)
{
    held_ = false;
    came_ = false;
    leftAt_ = 0;
    shownAt_ = Stamp(now);
}

bool SaverFocus::Lost(Time now, bool seatHasKeyboard)
{
    if (!held_ && leftAt_ != 0 && now >= leftAt_ + kHandOver) {
        lost_ = true;
    }
    if (device_ == Device::Pointer || !seatHasKeyboard) {
        seatSince_ = 0;
        return lost_;
    }
    if (seatSince_ == 0) {
        seatSince_ = Stamp(now);
    }
    const Time since = std::max(shownAt_, seatSince_);
    if (!came_ && shownAt_ != 0 && now >= since + kFirstGiven) {
        lost_ = true;
    }
    return lost_;
}

}  // namespace platform
