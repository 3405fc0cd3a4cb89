// The end that a quit signal asks for, whatever the display does. Once a
// quit signal has been taken, what the program does to end (closing its
// windows and its connection) may wait on a display that no longer
// answers: an X server that is stopped, say, where Xlib's round trips
// have no time limit. So whoever takes a quit signal starts the deadline:
// once it is over, the program ends with status 0, as the signal asked,
// whatever it was waiting on.
#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

namespace platform {

// From the signal to the end: within a second, with the time that a busy
// program takes to come to its wait before it.
inline constexpr std::chrono::milliseconds kQuitDeadline{750};

// Starts the deadline, the first time only. Where no thread can be had,
// there is none, and the program ends as it did without. Never fails.
inline void StartQuitDeadline()
{
    static std::atomic<bool> started{false};
    if (started.exchange(true)) {
        return;
    }
    try {
        std::thread([] {
            std::this_thread::sleep_for(kQuitDeadline);
            _exit(0);
        }).detach();
    } catch (const std::system_error&) {
        started = false;
    }
}

}  // namespace platform
