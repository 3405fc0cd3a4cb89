// The Win32 backend's clock: each armed timer a waitable timer of the
// system's, periodic and auto-reset, so that one that comes due is
// signalled once however late the thread is and never piles ticks up; and
// the wait that delivers the thread's messages between the ticks, in one
// MsgWaitForMultipleObjectsEx, which wakes for a message or a due timer
// and for nothing else.
#pragma once

#include "contract/clock_timer.h"

namespace platform {

// Starts `timer` due every Interval ms from now. Throws EPlatformError
// when the system gives no timer, or when as many are armed as one wait
// can watch beside the messages (63).
void ArmClock(ClockTimer& timer);
// Stops `timer`: no tick of it is returned once this returns. Never fails.
void DisarmClock(ClockTimer& timer);

// Delivers the thread's messages until an armed timer is due, and returns
// it; null once WM_QUIT has come, which is taken. Never fails.
ClockTimer* NextTick();
// An armed timer that is due now, without waiting, or null: for the
// system's own loops (a window moved or sized, a menu), in which
// NextTick() does not run. Never fails.
ClockTimer* DueNow();

}  // namespace platform
