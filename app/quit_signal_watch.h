// The quit signals wherever the program is. They are held back from the
// first line of main(), for the backend's wait to take (so that the
// program ends as its close button would, with status 0). But the program
// may be inside a call that takes no signal: the window system's first
// round trips while it starts, or a frame's, with a compositor or an X
// server that took the connection and no longer answers. A thread of its
// own takes a quit signal that no wait has taken and hands it to the main
// thread; where that thread has not taken it by the quit deadline
// (shared/quit_deadline.h), the program ends with 0.
#pragma once

#include <pthread.h>

#include <thread>

class QuitSignalWatch {
public:
    // Starts watching the quit signals, which the caller holds back
    // (platform::HoldQuitSignals), for the calling thread, which must be
    // the one whose waits take them. Where a thread or its descriptors
    // cannot be had, it watches nothing: the program is as it was without.
    QuitSignalWatch();
    // Stops watching. Never fails.
    ~QuitSignalWatch();
    QuitSignalWatch(const QuitSignalWatch&) = delete;
    QuitSignalWatch& operator=(const QuitSignalWatch&) = delete;

private:
    void Watch();
    // Whether signal `number` is still pending for the main thread, as the
    // kernel lists its pending signals; true where that cannot be read.
    bool PendingForMain(int number) const;

    pthread_t main_;
    pid_t mainTask_;
    int signals_ = -1;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};
