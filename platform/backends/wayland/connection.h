// The Wayland backend's connection to its compositor: the globals that the
// registry announces, libwayland's own log (kept as the reason of a
// failure, never printed), SIGINT and SIGTERM read from a file, the wait
// that dispatches what the compositor and the signals say, and the
// failures of listeners, which no exception may leave.
#pragma once

#include "contract/backend.h"

#include <csignal>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ext_idle_notifier_v1;
struct libdecor;
struct org_kde_kwin_idle;
struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zxdg_decoration_manager_v1;

namespace platform::wayland {

struct Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    // Where the compositor has it, it draws the designed window's title
    // bar itself (xdg-decoration), and libdecor is never started.
    zxdg_decoration_manager_v1* decorations = nullptr;
    // Made with the first window that the compositor will not decorate.
    libdecor* decorator = nullptr;
    // Where the compositor has it, a saver's surfaces are in its overlay
    // layer: over panels and top-layer notifications, leaving full-screen
    // windows as they are.
    zwlr_layer_shell_v1* layers = nullptr;
    // Every output, in the order the compositor announced them; the seat,
    // bound for full screen only: a screen saver's input ends it, and
    // Escape, q, a click or a touch leave a full screen of the window's own.
    std::vector<wl_output*> outputs;
    // Each output's global name, and the outputs whose global the
    // compositor has withdrawn (a monitor unplugged), out of `outputs`, for
    // the backend to forget and then destroy (ForgetGoneOutputs()).
    std::map<std::uint32_t, wl_output*> outputNames;
    std::vector<wl_output*> goneOutputs;
    // How many times the outputs have changed: one went, or one told its
    // state anew (as each does when it comes).
    std::uint64_t outputChanges = 0;
    // Each output's whole scale, as it says it (1 until it does): a
    // surface's buffer takes the largest of its outputs' where the
    // compositor tells no fractional scale.
    std::map<wl_output*, std::int32_t> scales;
    // Where the compositor has both, it tells each surface the fractional
    // scale to draw at, and a buffer of the output's pixels is shown at
    // the surface's size in the desktop's.
    wp_fractional_scale_manager_v1* fractionalScales = nullptr;
    wp_viewporter* viewporter = nullptr;
    wl_seat* seat = nullptr;
    // What tells a saver that the seat is idle, where the compositor has
    // either.
    ext_idle_notifier_v1* idleNotifier = nullptr;
    org_kde_kwin_idle* kdeIdle = nullptr;
    // The display's name, for messages.
    std::string name;
    // SIGINT and SIGTERM, read from a file, held back from their handlers.
    int signals = -1;
    sigset_t unblocked{};
    // A quit signal came, a listener failed, or the program asked to end.
    bool terminated = false;
    // What went wrong inside a listener (libdecor's report, a size that
    // cannot be shown, a cover that cannot be made), thrown from Run().
    std::string failure;
};

// Never destroyed: forms and timers may be released by static destructors
// after everything else has gone.
Connection& TheConnection();

// Connects to the compositor that WAYLAND_DISPLAY (or WAYLAND_SOCKET, or
// wayland-0) names, binds its globals for `placement` (a saver's layer
// shell and idle notifiers, full screen's seat) and watches SIGINT and
// SIGTERM. Returns false, having connected to nothing, when no compositor
// answers and `named` (the user asked for Wayland) is false; throws
// EPlatformError, having connected to nothing, when one that is named does
// not answer, goes during the first round trip, or lacks wl_compositor 4,
// wl_shm or xdg_wm_base.
bool Connect(const TPlacement& placement, bool named);
// Destroys the globals and disconnects; the quit signals stay held back,
// as the program is ending. Call it once everything made with the globals
// is gone. Never fails.
void Disconnect();

// Why the connection is gone, in one line.
std::string WhyLost();

// Blocks until the compositor or a signal says something or `timeout` ms
// have passed (-1: until one does), then handles every event there is.
// Throws EPlatformError when the connection is lost.
void Wait(int timeout);
// Handles the events already read. Throws EPlatformError when the
// connection is lost.
void Dispatch();

// Keeps `why` as the failure that Run() throws, unless one is kept
// already, and ends the loop: for listeners, which run inside libwayland's
// and libdecor's C frames, where no exception may cross.
void FailInListener(const std::string& why);

template <typename Step>
void Guarded(Step&& step) noexcept
{
    try {
        step();
    } catch (const std::exception& error) {
        FailInListener(error.what());
    }
}

}  // namespace platform::wayland
