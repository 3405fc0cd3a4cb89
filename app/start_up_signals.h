// The quit signals while the program starts. They are held back from the
// first line of main(), for the backend's wait to take once it runs (so
// that the program ends as its close button would, with status 0). Until
// then the program may be inside a call that takes no signal: the window
// system's first round trips, with a compositor or an X server that took
// the connection and never answers. A thread of its own takes a quit
// signal meanwhile: it gives the program two seconds to come to its own
// wait, which then takes the signal again, and else ends it with 0.
#pragma once

#include <thread>

class StartUpSignals {
public:
    // Starts taking the quit signals, which the caller holds back
    // (platform::HoldQuitSignals). Where a thread or its descriptors
    // cannot be had, it takes none: the program is as it was without.
    StartUpSignals();
    // Stops, as Stop() does.
    ~StartUpSignals();
    StartUpSignals(const StartUpSignals&) = delete;
    StartUpSignals& operator=(const StartUpSignals&) = delete;

    // The backend's wait takes the quit signals from now on: one taken
    // here is handed to it. Call it before starting another process, and
    // before the first wait that takes them. Never fails.
    void Stop();

private:
    void Take();

    int signals_ = -1;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};
