// A long run's sign of life: on a terminal, one line on standard error that
// rewrites itself with the ticks done out of all and the rate, a few times
// a second, and is erased at the end. Where standard error is not a
// terminal (a file, a pipe, a test) it prints nothing.
#pragma once

#include <chrono>
#include <cstdint>

namespace replay {

class Progress {
public:
    // For a run of `total` ticks.
    explicit Progress(std::uint64_t total);
    // Erases the line, if one is shown.
    ~Progress() { Erase(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Tick `done` is over. Cheap: the clock is read every 256 ticks.
    void Ticked(std::uint64_t done)
    {
        if (shown_ && (done & 255u) == 0) {
            Show(done);
        }
    }

    // Erases the line, if one is shown, and shows no more: what comes next
    // on the terminal (a table written to it) starts on a clean line.
    void Erase();

private:
    void Show(std::uint64_t done);

    using Clock = std::chrono::steady_clock;
    std::uint64_t total_;
    bool shown_;
    bool drawn_ = false;
    Clock::time_point start_ = Clock::now();
    // So that the first line comes at once, at tick 256.
    Clock::time_point last_ = start_ - std::chrono::seconds(1);
};

}  // namespace replay
