// mutter's IdleMonitor on the session bus (gnome_idle.h).
#include "gnome_idle.h"

#include "contract/backend.h"

#include <dbus/dbus.h>
#include <poll.h>

#include <memory>

namespace platform {

namespace {

// Has mutter signal over D-Bus when the seat has been idle for a given time, and blocks until it
// does. The constructor opens the connection and Watch() subscribes to the signal and keeps the
// new watch's id. WaitForIdle() then looks for a signal with that id, while Forget() drops those
// already received.
constexpr char kMonitor[] = "org.gnome.Mutter.IdleMonitor";
constexpr char kMonitorPath[] = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr int kReplyTimeout = 5000;

struct Unref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, Unref>;

[[noreturn]] void Fail(const std::string& why)
{
    throw EPlatformError("cannot tell when the seat is idle: " + why);
}

// The reply to a method call; a failed call is an error that names it.
Message Call(DBusConnection* bus, Message call, const char* what)
{
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call.get(), kReplyTimeout, &error);
    if (reply == nullptr) {
        // The message is copied out first, as dbus_error_free() releases it and Fail() does not
        // return.
        const std::string why = std::string(what) + ": " + (error.message != nullptr ? error.message : "no reply");
        dbus_error_free(&error);
        Fail(why);
    }
    return Message(reply);
}

Message MonitorCall(const char* method)
{
    return Message(dbus_message_new_method_call(kMonitor, kMonitorPath, kMonitor, method));
}

}  // namespace

GnomeIdle::GnomeIdle(std::uint64_t milliseconds, const std::string& compositor)
{
    const std::string offers =
        "the Wayland compositor at " + compositor + " offers neither ext-idle-notify-v1 nor org_kde_kwin_idle, and ";
    DBusError error;
    dbus_error_init(&error);
    // A private connection may be closed here; libdbus forbids closing a shared one, which other
    // code in the process may be using.
    bus_ = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (bus_ == nullptr) {
        dbus_error_free(&error);
        Fail(offers + "there is no session bus to ask GNOME's IdleMonitor on");
    }
    // By default libdbus ends the process when a bus connection is lost; with that off,
    // WaitForIdle() can throw instead.
    dbus_connection_set_exit_on_disconnect(bus_, FALSE);
    // The destructor does not run for a constructor that throws: the
    // connection goes here then.
    try {
        Watch(milliseconds, offers);
    } catch (...) {
        dbus_connection_close(bus_);
        dbus_connection_unref(bus_);
        bus_ = nullptr;
        throw;
    }
}

void GnomeIdle::Watch(std::uint64_t milliseconds, const std::string& offers)
{
    if (dbus_bus_name_has_owner(bus_, kMonitor, nullptr) == 0) {
        Fail(offers + "GNOME's IdleMonitor is not on the session bus");
    }
    // Subscribed before the watch is set, so that a firing right after AddIdleWatch is not missed.
    // With a null error libdbus sends the request without waiting for an answer.
    dbus_bus_add_match(bus_,
                       "type='signal',interface='org.gnome.Mutter.IdleMonitor',member='WatchFired',"
                       "path='/org/gnome/Mutter/IdleMonitor/Core'",
                       nullptr);
    Message add = MonitorCall("AddIdleWatch");
    dbus_uint64_t interval = milliseconds;
    dbus_message_append_args(add.get(), DBUS_TYPE_UINT64, &interval, DBUS_TYPE_INVALID);
    const Message reply = Call(bus_, std::move(add), "GNOME's IdleMonitor did not set a watch");
    dbus_uint32_t id = 0;
    if (dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID) == 0) {
        Fail("GNOME's IdleMonitor answered AddIdleWatch with no watch");
    }
    watch_ = id;
}

GnomeIdle::~GnomeIdle()
{
    if (bus_ == nullptr) {
        return;
    }
    // The watch goes with the connection: the monitor drops a gone
    // client's watches.
    dbus_connection_close(bus_);
    dbus_connection_unref(bus_);
}

void GnomeIdle::Forget()
{
    // Takes in what has arrived without waiting; the loop then drops every queued message, while
    // the watch itself stays set.
    dbus_connection_read_write(bus_, 0);
    while (DBusMessage* fired = dbus_connection_pop_message(bus_)) {
        dbus_message_unref(fired);
    }
}

bool GnomeIdle::WaitForIdle(int quit)
{
    int fd = -1;
    dbus_connection_get_unix_fd(bus_, &fd);
    for (;;) {
        dbus_connection_read_write(bus_, 0);
        // The queue is emptied before the poll: a signal that libdbus has read already, during
        // Call() say, no longer makes the socket readable.
        while (DBusMessage* raw = dbus_connection_pop_message(bus_)) {
            const Message message(raw);
            dbus_uint32_t id = 0;
            // Only this object's watch counts: with watch_ at 7, a firing that carries 5 is
            // dropped and the wait goes on.
            if (dbus_message_is_signal(raw, kMonitor, "WatchFired") != 0 &&
                dbus_message_get_args(raw, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID) != 0 && id == watch_) {
                return true;
            }
        }
        if (dbus_connection_get_is_connected(bus_) == 0) {
            Fail("the session bus went away");
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {quit, POLLIN, 0}};
        poll(fds, 2, -1);
        // `quit` is polled but not read, so its content stays for its owner. An interrupted poll
        // sets neither revents, and the loop goes round again.
        if ((fds[1].revents & POLLIN) != 0) {
            return false;
        }
    }
}

}  // namespace platform
