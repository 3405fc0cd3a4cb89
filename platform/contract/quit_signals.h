// The signals that end a program on a POSIX system as its close button
// would, for the backends that wait on them themselves: SIGTERM, and
// SIGINT unless the caller left it ignored (a background job, nohup), as
// any program keeps an inherited ignore.
#pragma once

#include <csignal>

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

}  // namespace platform
