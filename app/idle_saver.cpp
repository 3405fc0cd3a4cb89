// The saver started again on each idle time (idle_saver.h).
#include "idle_saver.h"

#include "library/application.h"
#include "shared/quit_deadline.h"
#include "shared/quit_signals.h"

#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// The saver, as this program with --saver: the same executable, whatever
// has replaced the file since (/proc/self/exe is the one running), under
// the name it was run as, so that its messages start alike. It gets the
// signal mask that main() set up, with the quit signals held back, so that
// one that comes while it starts waits for its own backend's wait.
pid_t StartSaver(const char* name, const sigset_t& startMask)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &startMask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    std::string program = name;
    std::string option = "--saver";
    char* argv[] = {program.data(), option.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, "/proc/self/exe", nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        throw std::runtime_error(std::string("cannot start the saver: ") + std::strerror(error));
    }
    return pid;
}

// How long a saver asked to end has to do so: one stuck in a wait that
// takes no signal (a frozen compositor's round trip) is killed after it.
constexpr long kSecondsToEnd = 5;

// Ends the saver: SIGTERM, then SIGKILL if it lingers. Its wait status.
int EndSaver(pid_t saver)
{
    kill(saver, SIGTERM);
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSecondsToEnd);
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(saver, &status, WNOHANG);
        if (ended == saver) {
            return status;
        }
        if (ended < 0) {
            return 0;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now());
        const timespec wait{static_cast<time_t>(left.count() / 1000000000),
                            static_cast<long>(left.count() % 1000000000)};
        if (left.count() <= 0 || (sigtimedwait(&child, nullptr, &wait) < 0 && errno == EAGAIN)) {
            kill(saver, SIGKILL);
            waitpid(saver, &status, 0);
            return status;
        }
    }
}

// Waits for the saver to end; a quit signal meanwhile ends it first. The
// saver's wait status (that of an exit with 0 where it was lost), and
// whether a quit signal came.
int AwaitSaver(pid_t saver, const sigset_t& waitedFor, bool& quit)
{
    for (;;) {
        siginfo_t info{};
        const int signal = sigwaitinfo(&waitedFor, &info);
        if (signal < 0) {
            continue;
        }
        if (signal != SIGCHLD) {
            quit = true;
            return EndSaver(saver);
        }
        int status = 0;
        const pid_t ended = waitpid(saver, &status, WNOHANG);
        if (ended == saver) {
            return status;
        }
        // Gone, and reaped already: its status is lost, not its end.
        if (ended < 0 && errno == ECHILD) {
            return 0;
        }
    }
}

// One line for a saver that signal `number` ended.
void SayKilled(const char* name, int number)
{
    const char* abbreviation = sigabbrev_np(number);
    std::fprintf(stderr, "%s: the saver was ended by signal %d%s%s%s; the next idle time starts it again\n", name,
                 number, abbreviation != nullptr ? " (SIG" : "", abbreviation != nullptr ? abbreviation : "",
                 abbreviation != nullptr ? ")" : "");
    std::fflush(stderr);
}

}  // namespace

int RunWhenIdle(const char* name, unsigned seconds)
{
    // A launcher may have left SIGCHLD ignored: each saver would then be
    // reaped as it ends, and its end never told.
    struct sigaction child {};
    child.sa_handler = SIG_DFL;
    sigemptyset(&child.sa_mask);
    sigaction(SIGCHLD, &child, nullptr);
    // Before the window system's connection, which may hold signals back
    // for a wait of its own.
    sigset_t startMask;
    pthread_sigmask(SIG_SETMASK, nullptr, &startMask);
    Application->Initialize();
    // Held back, and taken with sigwaitinfo() while the saver runs: its
    // end, and the signals that end this program.
    sigset_t waitedFor = platform::QuitSignals();
    sigaddset(&waitedFor, SIGCHLD);
    pthread_sigmask(SIG_BLOCK, &waitedFor, nullptr);
    while (Application->WaitForIdle(seconds)) {
        bool quit = false;
        const int ended = AwaitSaver(StartSaver(name, startMask), waitedFor, quit);
        if (quit) {
            platform::StartQuitDeadline();
            return 0;
        }
        // A saver that a signal ended (a crash, the OOM killer, a kill) has
        // said nothing: said here, and the next idle time starts another,
        // as a saver host starts a hack again.
        if (WIFSIGNALED(ended)) {
            SayKilled(name, WTERMSIG(ended));
            continue;
        }
        const int status = WEXITSTATUS(ended);
        // A saver that fails has said why; another would fail the same way.
        // What it failed on may be this program's too (an X server that
        // went): closing the window system would say it a second time, so
        // the program ends here, its output flushed.
        if (status != 0) {
            std::fflush(nullptr);
            std::_Exit(status);
        }
    }
    // A quit signal ended the wait: closing the window system may wait on
    // a display that no longer answers.
    platform::StartQuitDeadline();
    return 0;
}
