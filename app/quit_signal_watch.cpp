// The quit signals that no wait takes (quit_signal_watch.h).
#include "quit_signal_watch.h"

#include "shared/quit_deadline.h"
#include "shared/quit_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <exception>
#include <fstream>
#include <string>
#include <system_error>

namespace {

// How often the main thread's pending signals are looked at once one has
// been handed to it.
constexpr std::chrono::milliseconds kLook{10};

void Close(int& fd)
{
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

}  // namespace

QuitSignalWatch::QuitSignalWatch() : main_(pthread_self()), mainTask_(gettid())
{
    const sigset_t quitting = platform::QuitSignals();
    // Not blocking: a wait of the main thread's may take the same signal
    // between the poll that says it is there and the read.
    signals_ = signalfd(-1, &quitting, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals_ < 0 || pipe2(stop_, O_CLOEXEC) != 0) {
        Close(signals_);
        return;
    }
    try {
        thread_ = std::thread([this] { Watch(); });
    } catch (const std::system_error&) {
        Close(signals_);
        Close(stop_[0]);
        Close(stop_[1]);
    }
}

QuitSignalWatch::~QuitSignalWatch()
{
    if (!thread_.joinable()) {
        return;
    }
    // One byte into an empty pipe: only a signal can interrupt it.
    const char stop = 0;
    ssize_t written = 0;
    do {
        written = write(stop_[1], &stop, 1);
    } while (written < 0 && errno == EINTR);
    thread_.join();
    Close(signals_);
    Close(stop_[0]);
    Close(stop_[1]);
}

void QuitSignalWatch::Watch()
{
    for (;;) {
        pollfd fds[2] = {{signals_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            continue;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            return;
        }
        signalfd_siginfo info{};
        if (read(signals_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) {
            continue;
        }
        // Pending again, for the main thread alone: its wait takes it there
        // as it would have taken it from the process.
        const int number = static_cast<int>(info.ssi_signo);
        pthread_kill(main_, number);
        const auto deadline = std::chrono::steady_clock::now() + platform::kQuitDeadline;
        while (PendingForMain(number)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                _exit(0);
            }
            pollfd stop{stop_[0], POLLIN, 0};
            if (poll(&stop, 1, static_cast<int>(kLook.count())) > 0) {
                return;
            }
        }
    }
}

bool QuitSignalWatch::PendingForMain(int number) const
{
    std::ifstream status("/proc/self/task/" + std::to_string(mainTask_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigPnd:", 0) != 0) {
            continue;
        }
        try {
            const std::uint64_t pending = std::stoull(line.substr(7), nullptr, 16);
            return ((pending >> (number - 1)) & 1U) != 0;
        } catch (const std::exception&) {
            return true;
        }
    }
    return true;
}
