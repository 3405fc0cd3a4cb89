// Whether the seat is idle, as the compositor tells it: through
// ext-idle-notify-v1 where it offers that, else through KDE's
// org_kde_kwin_idle (KWin's, and the only one that older wlroots
// compositors offer).
// Compositors apply idle inhibitors (a video player's) to both, so an
// inhibited seat is never idle here.
#pragma once

#include <cstdint>

struct ext_idle_notification_v1;
struct ext_idle_notifier_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;
struct wl_seat;

namespace platform {

class IdleWatch {
public:
    // Watches `seat` for `milliseconds` without input, through `notifier`
    // or, where it is null, `kde` (one of them is not). The globals and
    // the seat outlive this.
    IdleWatch(ext_idle_notifier_v1* notifier, org_kde_kwin_idle* kde, wl_seat* seat, std::uint32_t milliseconds);
    ~IdleWatch();
    IdleWatch(const IdleWatch&) = delete;
    IdleWatch& operator=(const IdleWatch&) = delete;

    // Whether the compositor has said that the seat went idle since the
    // last Forget(), and not that it was used again since.
    bool Idle() const { return idle_; }
    // Waits for the next idle time: one in progress no longer counts.
    void Forget() { idle_ = false; }

private:
    friend struct IdleWatchEvents;

    ext_idle_notification_v1* notification_ = nullptr;
    org_kde_kwin_idle_timeout* timeout_ = nullptr;
    bool idle_ = false;
};

}  // namespace platform
