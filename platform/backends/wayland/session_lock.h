// Whether the session's screen is locked, as the desktop's screen-saver
// service on the session bus tells it (org.freedesktop.ScreenSaver's
// GetActive, which KDE's lock screen answers), so that the saver that stays
// starts no saver under a lock screen that is up already. Where there is
// no session bus or no such service, it cannot tell, and says no.
#pragma once

struct DBusConnection;

namespace platform {

class SessionLock {
public:
    // Connects to the session bus, where there is one, at the first
    // question. Never fails.
    SessionLock();
    ~SessionLock();
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;

    // Whether the screen is locked now; false where that cannot be told.
    // Waits a second at most for the answer. Never fails.
    bool Locked();

private:
    void Connect();

    DBusConnection* bus_ = nullptr;
    bool connected_ = false;
};

}  // namespace platform
