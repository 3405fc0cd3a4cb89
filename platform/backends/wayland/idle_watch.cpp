// The seat's idleness as the compositor tells it (idle_watch.h).
#include "idle_watch.h"

#include <ext-idle-notify-v1-client.h>
#include <kde-idle-client.h>

namespace platform {

// Turns the events of either of two idle protocols into one flag. The IdleWatch constructor asks
// the global it has for a timer object and registers itself as the listener's data, and the
// handlers here cast that pointer back to set or clear `idle_`. They run only while the display's
// events are dispatched, so a caller that does not dispatch sees no change.
struct IdleWatchEvents {
    static void Idled(void* data) { static_cast<IdleWatch*>(data)->idle_ = true; }
    static void Resumed(void* data) { static_cast<IdleWatch*>(data)->idle_ = false; }

    static void NotifierIdled(void* data, ext_idle_notification_v1* /*notification*/) { Idled(data); }
    static void NotifierResumed(void* data, ext_idle_notification_v1* /*notification*/) { Resumed(data); }
    static void KdeIdled(void* data, org_kde_kwin_idle_timeout* /*timeout*/) { Idled(data); }
    static void KdeResumed(void* data, org_kde_kwin_idle_timeout* /*timeout*/) { Resumed(data); }

    static inline const ext_idle_notification_v1_listener kNotification{.idled = NotifierIdled,
                                                                        .resumed = NotifierResumed};
    static inline const org_kde_kwin_idle_timeout_listener kKde{.idle = KdeIdled, .resumed = KdeResumed};
};

IdleWatch::IdleWatch(ext_idle_notifier_v1* notifier, org_kde_kwin_idle* kde, wl_seat* seat, std::uint32_t milliseconds)
{
    if (notifier != nullptr) {
        notification_ = ext_idle_notifier_v1_get_idle_notification(notifier, milliseconds, seat);
        ext_idle_notification_v1_add_listener(notification_, &IdleWatchEvents::kNotification, this);
    } else {
        // This protocol takes the seat before the time, the other one the time before the seat.
        timeout_ = org_kde_kwin_idle_get_idle_timeout(kde, seat, milliseconds);
        org_kde_kwin_idle_timeout_add_listener(timeout_, &IdleWatchEvents::kKde, this);
    }
}

IdleWatch::~IdleWatch()
{
    if (notification_ != nullptr) {
        ext_idle_notification_v1_destroy(notification_);
    }
    if (timeout_ != nullptr) {
        // The release request also destroys the proxy, so no separate destroy follows.
        org_kde_kwin_idle_timeout_release(timeout_);
    }
}

}  // namespace platform
