// The Win32 backend's clock and its wait (clock.h).
#include "clock.h"

#include "contract/backend.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Last: its macros would rename what the library's headers declare.
#include "system_messages.h"
#include "windows_api.h"

namespace platform {

namespace {

struct Clock {
    HANDLE due;
    ClockTimer* timer;
};

// Never destroyed: timers may be released by static destructors after
// everything else has gone.
std::vector<Clock>& Clocks()
{
    static auto* const clocks = new std::vector<Clock>;
    return *clocks;
}

// One slot of a wait is the messages'.
constexpr std::size_t kMostClocks = MAXIMUM_WAIT_OBJECTS - 1;

// The timer whose handle is `index` of `handles`, if it is still armed: a
// handler may have disarmed it since the wait began.
ClockTimer* ArmedAt(const std::array<HANDLE, kMostClocks>& handles, DWORD index)
{
    for (const Clock& clock : Clocks()) {
        if (clock.due == handles[index]) {
            return clock.timer;
        }
    }
    return nullptr;
}

DWORD Gather(std::array<HANDLE, kMostClocks>& handles)
{
    DWORD count = 0;
    for (const Clock& clock : Clocks()) {
        handles[count++] = clock.due;
    }
    return count;
}

}  // namespace

void ArmClock(ClockTimer& timer)
{
    std::vector<Clock>& clocks = Clocks();
    if (clocks.size() == kMostClocks) {
        throw EPlatformError("cannot start the timer: " + std::to_string(kMostClocks) + " are running already");
    }
    HANDLE due = CreateWaitableTimerA(nullptr, FALSE, nullptr);
    if (due == nullptr) {
        FailWith("cannot start the timer");
    }
    // A period is a LONG of milliseconds; the first time is relative, in
    // 100 ns units.
    const auto period = static_cast<LONG>(std::min<std::uint32_t>(timer.TickInterval(), 0x7FFFFFFF));
    LARGE_INTEGER first{};
    first.QuadPart = -10000LL * period;
    if (SetWaitableTimer(due, &first, period, nullptr, nullptr, FALSE) == 0) {
        const DWORD error = GetLastError();
        CloseHandle(due);
        throw EPlatformError(std::string("cannot start the timer: ") + SystemMessage(error));
    }
    clocks.push_back(Clock{due, &timer});
}

void DisarmClock(ClockTimer& timer)
{
    std::vector<Clock>& clocks = Clocks();
    for (auto it = clocks.begin(); it != clocks.end();) {
        if (it->timer == &timer) {
            CancelWaitableTimer(it->due);
            CloseHandle(it->due);
            it = clocks.erase(it);
        } else {
            ++it;
        }
    }
}

ClockTimer* NextTick()
{
    std::array<HANDLE, kMostClocks> handles{};
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
            if (message.message == WM_QUIT) {
                return nullptr;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // A due timer comes before the messages that came meanwhile: the
        // lowest index of a wait that is met is the one it returns.
        const DWORD count = Gather(handles);
        const DWORD woke =
            MsgWaitForMultipleObjectsEx(count, handles.data(), INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke < WAIT_OBJECT_0 + count) {
            if (ClockTimer* timer = ArmedAt(handles, woke - WAIT_OBJECT_0); timer != nullptr) {
                return timer;
            }
        }
    }
}

ClockTimer* DueNow()
{
    std::array<HANDLE, kMostClocks> handles{};
    const DWORD count = Gather(handles);
    if (count == 0) {
        return nullptr;
    }
    const DWORD woke = WaitForMultipleObjects(count, handles.data(), FALSE, 0);
    return woke < WAIT_OBJECT_0 + count ? ArmedAt(handles, woke - WAIT_OBJECT_0) : nullptr;
}

}  // namespace platform
