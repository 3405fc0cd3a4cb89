// The temporary files listed for removal by the ending signals
// (pending_removal.h).
#include "pending_removal.h"

#include "temporary_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#if !defined(__wasi__)
#include <csignal>
#endif

namespace replay {

namespace {

// A name here counts only while the same index in used is nonzero. Forgetting a slot leaves the
// old text until List() overwrites it.
char pending[kMostPending][kMostPendingPath];
#if defined(__wasi__)
bool used[kMostPending];
#else
volatile std::sig_atomic_t used[kMostPending];
#endif

int FreeSlot()
{
    for (int i = 0; i < kMostPending; ++i) {
        if (used[i] == 0) {
            return i;
        }
    }
    return -1;
}

void List(int slot, const std::string& path)
{
    // The extra byte is the terminating null: the longest name MakeListedTemporary() lets through,
    // 4095 characters, fills the 4096 bytes exactly.
    std::memcpy(pending[slot], path.c_str(), path.size() + 1);
    // The handler must see the whole name once it sees the slot in use.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    used[slot] = 1;
}

#if defined(__wasi__)
void InstallHandlers() {}

void EndBySigpipe() {}

struct HeldSignals {};
#else
extern "C" void RemovePendingAndDie(int signal)
{
    RemovePending();
    // With the default action back, the raised signal ends the process as that signal, so a parent
    // sees the true cause. It is blocked while its own handler runs, and so takes effect on
    // return.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Every signal that another program may send and whose default ends the
// process; the faults of the program's own (SIGSEGV and the like) are left
// to their defaults and to the sanitizers' reports. SIGPIPE and SIGXFSZ are
// write errors instead (InstallHandlers()).
constexpr int kEnding[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM,
                           SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT, SIGABRT};

// The real-time signals end a process too, unless it handles them.
template <typename Each>
void ForEachEnding(Each each)
{
    for (const int signal : kEnding) {
        each(signal);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        each(signal);
    }
}

bool pipeLeftIgnored = false;

void InstallHandlers()
{
    struct sigaction pipe {};
    pipeLeftIgnored = sigaction(SIGPIPE, nullptr, &pipe) == 0 && pipe.sa_handler == SIG_IGN;
    struct sigaction action {};
    action.sa_handler = RemovePendingAndDie;
    sigemptyset(&action.sa_mask);
    ForEachEnding([&action](int signal) {
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
            return;
        }
        sigaction(signal, &action, nullptr);
    });
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit (ulimit -f) is then a write that fails with EFBIG,
    // reported and cleaned up as any other.
    std::signal(SIGXFSZ, SIG_IGN);
}

void EndBySigpipe()
{
    if (pipeLeftIgnored) {
        return;
    }
    RemovePending();
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // A blocked SIGPIPE would only stay pending, and raise() would return with the process still
    // alive.
    pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
    std::raise(SIGPIPE);
}

class HeldSignals {
public:
    HeldSignals()
    {
        sigset_t ending;
        sigemptyset(&ending);
        ForEachEnding([&ending](int signal) { sigaddset(&ending, signal); });
        sigprocmask(SIG_BLOCK, &ending, &before_);
    }
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t before_{};
};
#endif

}  // namespace

void WatchEndingSignals()
{
    static bool installed = false;
    if (!installed) {
        InstallHandlers();
        installed = true;
    }
}

int MakeListedTemporary(std::string& name, int& slot)
{
    if (name.size() >= kMostPendingPath) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // The slot is found before the file is made, so a full list fails with nothing left on disk.
    const int free = FreeSlot();
    if (free < 0) {
        errno = EMFILE;
        return -1;
    }
    [[maybe_unused]] const HeldSignals held;
    const int fd = MakeTemporary(name);
    if (fd >= 0) {
        List(free, name);
        slot = free;
    }
    return fd;
}

void ForgetPending(int& slot)
{
    if (slot >= 0) {
        used[slot] = 0;
        slot = -1;
    }
}

void EndAsReaderGone()
{
    EndBySigpipe();
}

void RemovePending()
{
    // Runs inside the signal handler too, so it only reads the flags and calls unlink(), which is
    // async-signal-safe. Slots stay marked, and a name already gone just fails unnoticed.
    for (int i = 0; i < kMostPending; ++i) {
        if (used[i] != 0) {
            unlink(pending[i]);
        }
    }
}

}  // namespace replay
