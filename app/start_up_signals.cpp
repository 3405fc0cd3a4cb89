// The quit signals while the program starts (start_up_signals.h).
#include "start_up_signals.h"

#include "shared/quit_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace {

// How long a program that was asked to end may take to reach its own wait.
constexpr int kGraceMilliseconds = 2000;

void Close(int& fd)
{
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

}  // namespace

StartUpSignals::StartUpSignals()
{
    const sigset_t quitting = platform::QuitSignals();
    signals_ = signalfd(-1, &quitting, SFD_CLOEXEC);
    if (signals_ < 0 || pipe2(stop_, O_CLOEXEC) != 0) {
        Close(signals_);
        return;
    }
    try {
        thread_ = std::thread([this] { Take(); });
    } catch (const std::system_error&) {
        Close(signals_);
        Close(stop_[0]);
        Close(stop_[1]);
    }
}

StartUpSignals::~StartUpSignals()
{
    Stop();
}

void StartUpSignals::Take()
{
    pollfd fds[2] = {{signals_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    int ready = 0;
    do {
        ready = poll(fds, 2, -1);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0 || (fds[0].revents & POLLIN) == 0) {
        return;
    }
    signalfd_siginfo info{};
    if (read(signals_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) {
        return;
    }
    pollfd stop{stop_[0], POLLIN, 0};
    if (poll(&stop, 1, kGraceMilliseconds) > 0) {
        // Pending again, for the wait that the program has come to.
        kill(getpid(), static_cast<int>(info.ssi_signo));
        return;
    }
    _exit(0);
}

void StartUpSignals::Stop()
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
