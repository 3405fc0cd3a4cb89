// Whether the seat is idle on GNOME, whose compositor tells Wayland
// clients nothing of it: mutter's IdleMonitor on the session bus
// (org.gnome.Mutter.IdleMonitor), asked through libdbus, which SDL loads
// already, so that it adds no library to the process. The monitor holds
// its watches back itself while GNOME's session manager has an idle
// inhibitor (a video player's).
#pragma once

#include <cstdint>
#include <string>

struct DBusConnection;

namespace platform {

class GnomeIdle {
public:
    // Connects to the session bus and sets a watch of `milliseconds` of
    // idle time. Throws EPlatformError, saying why and naming `compositor`
    // (the one that offers no idle protocol), where there is no bus or no
    // IdleMonitor on it.
    GnomeIdle(std::uint64_t milliseconds, const std::string& compositor);
    ~GnomeIdle();
    GnomeIdle(const GnomeIdle&) = delete;
    GnomeIdle& operator=(const GnomeIdle&) = delete;

    // Blocks until the seat's idle time next reaches the watch's, and
    // returns true; false as soon as
    // `quit` (a file, such as a signalfd) can be read. Throws
    // EPlatformError when the bus goes away.
    bool WaitForIdle(int quit);
    // Waits for the next idle time: the watch's firings so far no longer
    // count.
    void Forget();

private:
    // Sets the watch on the monitor, on the bus_ just opened. Throws
    // EPlatformError, saying why, when the monitor is not there or says
    // no.
    void Watch(std::uint64_t milliseconds, const std::string& offers);

    DBusConnection* bus_ = nullptr;
    std::uint32_t watch_ = 0;
};

}  // namespace platform
