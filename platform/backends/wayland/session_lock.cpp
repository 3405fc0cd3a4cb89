// The session's lock, as the screen-saver service tells it (session_lock.h).
#include "session_lock.h"

#include <dbus/dbus.h>

namespace platform {

namespace {

// Asks the screen-saver service over D-Bus with a blocking call, on one private connection that is
// opened at the first question and kept until destruction. No bus, no reply or a reply of the
// wrong type all end in the answer false.
constexpr char kService[] = "org.freedesktop.ScreenSaver";
constexpr char kPath[] = "/ScreenSaver";
constexpr int kReplyTimeout = 1000;

}  // namespace

SessionLock::SessionLock() = default;

void SessionLock::Connect()
{
    // Set before the attempt, so that a failed connection is not tried again at each question.
    connected_ = true;
    DBusError error;
    dbus_error_init(&error);
    // Private, so that the destructor may close it; a shared connection must not be closed by its
    // users.
    bus_ = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    dbus_error_free(&error);
    if (bus_ != nullptr) {
        // By default libdbus ends the process when a bus connection drops.
        dbus_connection_set_exit_on_disconnect(bus_, FALSE);
    }
}

SessionLock::~SessionLock()
{
    if (bus_ != nullptr) {
        dbus_connection_close(bus_);
        dbus_connection_unref(bus_);
    }
}

bool SessionLock::Locked()
{
    if (!connected_) {
        Connect();
    }
    if (bus_ == nullptr) {
        return false;
    }
    DBusMessage* call = dbus_message_new_method_call(kService, kPath, kService, "GetActive");
    if (call == nullptr) {
        return false;
    }
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus_, call, kReplyTimeout, &error);
    dbus_message_unref(call);
    dbus_error_free(&error);
    if (reply == nullptr) {
        return false;
    }
    dbus_bool_t active = FALSE;
    DBusError wrong;
    dbus_error_init(&wrong);
    // A reply without a boolean makes this false.
    const bool read = dbus_message_get_args(reply, &wrong, DBUS_TYPE_BOOLEAN, &active, DBUS_TYPE_INVALID) != 0;
    dbus_error_free(&wrong);
    dbus_message_unref(reply);
    return read && active != FALSE;
}

}  // namespace platform
