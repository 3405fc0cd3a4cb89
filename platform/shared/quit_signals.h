// The signals that end a program on a POSIX system as its close button
// would, for the backends that wait on them themselves: SIGTERM, and
// SIGINT unless the caller left it ignored (a background job, nohup), as
// any program keeps an inherited ignore. They are held back from the
// start of main() to its end, and taken only where a backend waits.
#pragma once

#include <csignal>
#include <pthread.h>

namespace platform {

inline sigset_t QuitSignals()
{
    sigset_t quitting;
    sigemptyset(&quitting);
    struct sigaction interrupt {};
    if (sigaction(SIGINT, nullptr, &interrupt) != 0 || interrupt.sa_handler != SIG_IGN) {
        sigaddset(&quitting, SIGINT);
    }
    sigaddset(&quitting, SIGTERM);
    return quitting;
}

// Holds the quit signals back from this thread's handlers, so that one
// that comes before a backend waits for it stays pending for that wait
// (a signalfd, sigtimedwait(), a ppoll() that lets it through) instead of
// ending the program with 128 + its number. Programs call it first thing
// in main(). Never fails.
inline void HoldQuitSignals()
{
    const sigset_t quitting = QuitSignals();
    pthread_sigmask(SIG_BLOCK, &quitting, nullptr);
}

}  // namespace platform
