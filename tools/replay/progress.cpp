// The run's progress line on a terminal (progress.h).
#include "progress.h"

#include <cstdio>
#include <unistd.h>

namespace replay {

Progress::Progress(std::uint64_t total) : total_(total), shown_(isatty(STDERR_FILENO) != 0) {}

void Progress::Erase()
{
    if (drawn_) {
        // Back to the line's start, and the line erased.
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        drawn_ = false;
    }
    shown_ = false;
}

void Progress::Show(std::uint64_t done)
{
    const Clock::time_point now = Clock::now();
    if (now - last_ < std::chrono::milliseconds(250)) {
        return;
    }
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    std::fprintf(stderr, "\r\033[Kparticules-replay: tick %llu of %llu, %.0f ticks a second",
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total_), rate);
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace replay
