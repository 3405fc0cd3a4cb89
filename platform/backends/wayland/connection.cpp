// The Wayland backend's connection to its compositor (connection.h).
#include "connection.h"

#include "shared/environment.h"
#include "shared/quit_signals.h"

#include <ext-idle-notify-v1-client.h>
#include <fractional-scale-v1-client.h>
#include <kde-idle-client.h>
#include <libdecor.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <viewporter-client.h>
#include <wayland-client.h>
#include <wlr-layer-shell-unstable-v1-client.h>
#include <xdg-decoration-unstable-v1-client.h>
#include <xdg-shell-client.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::wayland {

namespace {

// What the program's placement asks the registry for.
struct Wanted {
    // Lets Announced bind the layer shell and the two idle globals; otherwise their pointers stay
    // null.
    bool saver = false;
    // Lets Announced bind a seat, and with it the user's input.
    bool fullScreen = false;
};

// Connect fills this before its round trip, because Announced runs inside that round trip with
// null data and looks here to decide what to bind.
Wanted& TheWanted()
{
    static Wanted wanted;
    return wanted;
}

// libwayland's own complaints (XDG_RUNTIME_DIR not set, say) would be
// lines of their own beside the one that says what failed: the last is
// kept, as the reason, and nothing is printed.
std::string& LastLogLine()
{
    // Allocated once and not freed, so a message logged while static destructors run still has a
    // string to go into.
    static auto* const logged = new std::string;
    return *logged;
}

// Each message replaces the one before and is cut at 511 characters. What is left must fit after a
// colon in an exception's text, so the prefix and the closing stop and newline go: "error: no
// socket.\n" is kept as "no socket".
void Log(const char* format, va_list arguments)
{
    std::array<char, 512> line{};
    std::vsnprintf(line.data(), line.size(), format, arguments);
    std::string& logged = LastLogLine();
    logged = line.data();
    if (logged.rfind("error: ", 0) == 0) {
        logged.erase(0, 7);
    }
    while (!logged.empty() && (logged.back() == '\n' || logged.back() == '.')) {
        logged.pop_back();
    }
}

// The answer must carry the ping's own serial. A compositor that gets none may take the program
// for hung.
void Pinged(void* /*data*/, xdg_wm_base* shell, std::uint32_t serial)
{
    xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener kShellListener{.ping = Pinged};

// Replaces the 1 that Announced stored. A factor of 0 or less counts as 1, so whoever multiplies
// or divides by a scale never meets zero.
void OutputScaled(void* /*data*/, wl_output* output, std::int32_t factor)
{
    TheConnection().scales[output] = std::max(factor, 1);
}

const wl_output_listener kOutputListener = [] {
    wl_output_listener listener{};
    listener.geometry = [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                           const char*, const char*, std::int32_t) {};
    listener.mode = [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {};
    listener.done = [](void*, wl_output*) { ++TheConnection().outputChanges; };
    listener.scale = OutputScaled;
    return listener;
}();

void Announced(void* /*data*/, wl_registry* registry, std::uint32_t id, const char* interface, std::uint32_t version)
{
    Connection& state = TheConnection();
    const Wanted& wanted = TheWanted();
    const auto bind = [&](const wl_interface& kind, std::uint32_t most) {
        return wl_registry_bind(registry, id, &kind, std::min(version, most));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4) {
        // Version 4: damage in buffer coordinates.
        state.compositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        state.shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        state.shell = static_cast<xdg_wm_base*>(bind(xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(state.shell, &kShellListener, nullptr);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        // Version 2: its scale.
        auto* output = static_cast<wl_output*>(bind(wl_output_interface, 2));
        wl_output_add_listener(output, &kOutputListener, nullptr);
        state.outputs.push_back(output);
        state.outputNames[id] = output;
        state.scales[output] = 1;
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
        state.fractionalScales =
            static_cast<wp_fractional_scale_manager_v1*>(bind(wp_fractional_scale_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0 && !wanted.fullScreen) {
        state.decorations = static_cast<zxdg_decoration_manager_v1*>(bind(zxdg_decoration_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
        state.viewporter = static_cast<wp_viewporter*>(bind(wp_viewporter_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && wanted.fullScreen && state.seat == nullptr) {
        state.seat = static_cast<wl_seat*>(bind(wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && wanted.saver) {
        state.layers = static_cast<zwlr_layer_shell_v1*>(bind(zwlr_layer_shell_v1_interface, 1));
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && wanted.saver) {
        state.idleNotifier = static_cast<ext_idle_notifier_v1*>(bind(ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && wanted.saver) {
        state.kdeIdle = static_cast<org_kde_kwin_idle*>(bind(org_kde_kwin_idle_interface, 1));
    }
}

void Withdrawn(void* /*data*/, wl_registry* /*registry*/, std::uint32_t id)
{
    Connection& state = TheConnection();
    const auto found = state.outputNames.find(id);
    if (found == state.outputNames.end()) {
        return;
    }
    wl_output* output = found->second;
    state.outputNames.erase(found);
    std::erase(state.outputs, output);
    state.scales.erase(output);
    state.goneOutputs.push_back(output);
    ++state.outputChanges;
}

const wl_registry_listener kRegistryListener{.global = Announced, .global_remove = Withdrawn};

// SIGINT (unless the caller left it ignored) and SIGTERM end Run(), read
// from a file in its wait instead of by a handler.
void CatchSignals()
{
    Connection& state = TheConnection();
    const sigset_t quitting = QuitSignals();
    // Blocked before the file is made: a signal that is not blocked is delivered in the usual way
    // and does not wait to be read. The former mask is kept in `unblocked`.
    pthread_sigmask(SIG_BLOCK, &quitting, &state.unblocked);
    // Non-blocking, so that the loop in Wait that empties it ends once no signal is left.
    state.signals = signalfd(-1, &quitting, SFD_CLOEXEC | SFD_NONBLOCK);
    if (state.signals < 0) {
        // Without the file nothing would read the signals, so they must not stay blocked.
        pthread_sigmask(SIG_SETMASK, &state.unblocked, nullptr);
        throw EPlatformError(std::string("cannot watch for SIGINT and SIGTERM: ") + std::strerror(errno));
    }
}

// Destroys `proxy` with `destroy`, unless it is null, and forgets it.
template <class Proxy, class Result>
void Destroy(Proxy*& proxy, Result (*destroy)(Proxy*))
{
    if (proxy != nullptr) {
        destroy(proxy);
        proxy = nullptr;
    }
}

}  // namespace

Connection& TheConnection()
{
    static auto* const connection = new Connection;
    return *connection;
}

// Why the connection is gone, in one line.
std::string WhyLost()
{
    Connection& state = TheConnection();
    // Needs the display, so it must be asked before Disconnect drops it.
    const int error = wl_display_get_error(state.display);
    std::string why = "lost the connection to the Wayland compositor at " + state.name;
    // EPROTO means that the compositor rejected a request, and the interface and code say which
    // kind: "...at wayland-0: it reported protocol error 3 on xdg_wm_base". Other errors are
    // described by errno's text.
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const std::uint32_t code = wl_display_get_protocol_error(state.display, &interface, &id);
        return why + ": it reported protocol error " + std::to_string(code) + " on " +
               (interface != nullptr ? interface->name : "an object");
    }
    return why + (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
}

void FailInListener(const std::string& why)
{
    Connection& state = TheConnection();
    // An empty `failure` stands for none, so `why` must have text; the loop is ended either way.
    if (state.failure.empty()) {
        state.failure = why;
    }
    state.terminated = true;
}

// Opens the display, lets one round trip run Announced for the globals, checks the required ones,
// and watches the signals last, so that an earlier failure leaves the signal mask untouched. Once
// the display is open, each failure goes through Disconnect before it is thrown.
bool Connect(const TPlacement& placement, bool named)
{
    Connection& state = TheConnection();
    const char* display = std::getenv("WAYLAND_DISPLAY");
    // Used for messages only: wl_display_connect(nullptr) reads the environment itself.
    state.name = IsGiven(display) ? display : "wayland-0";
    wl_log_set_handler_client(Log);
    // Cleared so that a line from before this attempt is not given as its reason.
    LastLogLine().clear();
    state.display = wl_display_connect(nullptr);
    if (state.display == nullptr) {
        if (!named) {
            return false;
        }
        // libwayland's own line says more than errno, which serves when nothing was logged.
        const std::string reason = LastLogLine().empty() ? std::strerror(errno) : LastLogLine();
        throw EPlatformError("cannot connect to the Wayland compositor at " + state.name + ": " + reason);
    }
    TheWanted() = Wanted{.saver = placement.ScreenSaver, .fullScreen = placement.Kind == TPlacement::TKind::FullScreen};
    state.registry = wl_display_get_registry(state.display);
    wl_registry_add_listener(state.registry, &kRegistryListener, nullptr);
    // One round trip is enough, since the globals are sent before the reply that ends it. Scales
    // of outputs bound during it may come only with a later dispatch.
    if (wl_display_roundtrip(state.display) < 0) {
        const std::string why = WhyLost();
        Disconnect();
        throw EPlatformError(why);
    }
    // Names the first one lacking, in this order. A compositor with wl_compositor 3 and no wl_shm
    // is reported as lacking "wl_compositor 4".
    const char* missing = state.compositor == nullptr ? "wl_compositor 4"
                          : state.shm == nullptr      ? "wl_shm"
                          : state.shell == nullptr    ? "xdg_wm_base"
                                                      : nullptr;
    if (missing != nullptr) {
        Disconnect();
        throw EPlatformError("cannot open a window on the Wayland compositor at " + state.name + ": it offers no " +
                             missing);
    }
    try {
        CatchSignals();
    } catch (...) {
        Disconnect();
        throw;
    }
    return true;
}

void Disconnect()
{
    Connection& state = TheConnection();
    Destroy(state.idleNotifier, ext_idle_notifier_v1_destroy);
    Destroy(state.kdeIdle, org_kde_kwin_idle_destroy);
    Destroy(state.seat, wl_seat_destroy);
    for (const std::vector<wl_output*>* outputs : {&state.outputs, &state.goneOutputs}) {
        for (wl_output* output : *outputs) {
            wl_output_destroy(output);
        }
    }
    state.outputs.clear();
    state.goneOutputs.clear();
    state.outputNames.clear();
    state.scales.clear();
    Destroy(state.fractionalScales, wp_fractional_scale_manager_v1_destroy);
    Destroy(state.viewporter, wp_viewporter_destroy);
    Destroy(state.decorations, zxdg_decoration_manager_v1_destroy);
    // Once the connection is lost, libdecor's cairo plugin may not have
    // had the globals that it destroys (a compositor that went while it
    // started), and it would destroy a null proxy: it is left as it is,
    // reachable from the state, as the program is ending.
    if (state.decorator != nullptr && wl_display_get_error(state.display) == 0) {
        Destroy(state.decorator, libdecor_unref);
    }
    Destroy(state.layers, zwlr_layer_shell_v1_destroy);
    Destroy(state.shell, xdg_wm_base_destroy);
    Destroy(state.shm, wl_shm_destroy);
    Destroy(state.compositor, wl_compositor_destroy);
    Destroy(state.registry, wl_registry_destroy);
    Destroy(state.display, wl_display_disconnect);
    // SIGINT and SIGTERM stay held back: the program is ending, and one
    // that came now (a second SIGTERM, say) would end it with 143 instead
    // of the 0 that the first one's answer is.
    if (state.signals >= 0) {
        close(state.signals);
        state.signals = -1;
    }
}

void Dispatch()
{
    Connection& state = TheConnection();
    // Runs the listeners for queued events; it neither reads the socket nor blocks.
    if (wl_display_dispatch_pending(state.display) < 0) {
        throw EPlatformError(WhyLost());
    }
}

// Blocks until the compositor or a signal says something or `timeout` ms
// have passed (-1: until one does), then handles every event there is.
void Wait(int timeout)
{
    Connection& state = TheConnection();
    while (wl_display_prepare_read(state.display) != 0) {
        Dispatch();
    }
    // What the socket would not take yet is sent once it can: until then
    // the wait is for room as well as for events.
    bool unsent = false;
    if (wl_display_flush(state.display) < 0) {
        if (errno != EAGAIN) {
            wl_display_cancel_read(state.display);
            throw EPlatformError(WhyLost());
        }
        unsent = true;
    }
    const auto events = static_cast<short>(POLLIN | (unsent ? POLLOUT : 0));
    pollfd fds[2] = {{wl_display_get_fd(state.display), events, 0}, {state.signals, POLLIN, 0}};
    if (poll(fds, 2, timeout) <= 0) {
        wl_display_cancel_read(state.display);
        return;
    }
    if ((fds[0].revents & POLLIN) != 0) {
        if (wl_display_read_events(state.display) < 0) {
            throw EPlatformError(WhyLost());
        }
    } else {
        wl_display_cancel_read(state.display);
        if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) {
            throw EPlatformError(WhyLost());
        }
    }
    if ((fds[1].revents & POLLIN) != 0) {
        signalfd_siginfo info{};
        while (read(state.signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            state.terminated = true;
        }
    }
    Dispatch();
    if (state.decorator != nullptr) {
        libdecor_dispatch(state.decorator, 0);
    }
}

}  // namespace platform::wayland
