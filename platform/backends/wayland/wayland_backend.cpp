// The Wayland backend: each form is an xdg-shell toplevel (a saver's, a
// surface of the overlay layer where there is one) whose canvas is a pixel
// surface in memory, sent to the compositor after every tick as
// shared memory (shm_buffers.h) with only the changed tiles as damage. No
// OpenGL is loaded, and the designed window asks for no input device, so a
// compositor with no seat shows it all the same; full screen listens to
// the seat's keyboard where there is one (saver.h, leaving_keys.h).
//
// What it does:
// - placements: the designed window and full screen; declines the root and another program's window
// - full screen: an xdg_toplevel set full screen; Escape or q end it
// - saver: overlay-layer surfaces (wlroots' layer shell), else full-screen toplevels; input or a lock ends it
// - idle: ext-idle-notify-v1, else KDE's org_kde_kwin_idle, else GNOME's IdleMonitor (D-Bus)
// - icon: the desktop entry's, which the app_id names
// - decorations: libdecor's frame, which is the compositor's own where it offers them (xdg-decoration)
// - input: the seat's keyboard and pointer, for full screen and the saver only
// - presents: shared-memory buffers, the changed tiles as damage
//
// Wayland tells a client neither where its window is nor how wide the
// compositor's own decorations are: a form's Left and Top read 0, and
// its Width and Height are the client area, plus the title bar where
// libdecor draws one (a compositor that offers no server-side decorations,
// as GNOME's, or answers that the client should draw them). Where the
// compositor decides the size (tiling, full screen) the form takes it, as
// on a resize.
//
// Open() declines, so that the next backend (X11) is tried, unless
// WAYLAND_DISPLAY (or WAYLAND_SOCKET) names a compositor that answers, and
// for another program's window, which is X11's; SDL_VIDEODRIVER=x11
// declines too, and SDL_VIDEODRIVER=wayland makes a failure to connect an
// error instead.

#include "contract/backend.h"
#include "contract/quit_signals.h"
#include "contract/timer_queue.h"
#include "gnome_idle.h"
#include "idle_watch.h"
#include "leaving_keys.h"
#include "library/timer.h"
#include "pixels/pixel_canvas.h"
#include "saver.h"
#include "shm_buffers.h"

#include <ext-idle-notify-v1-client.h>
#include <kde-idle-client.h>
#include <libdecor.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wlr-layer-shell-unstable-v1-client.h>
#include <xdg-shell-client.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace {

struct WaylandWindow : Window {
    wl_surface* surface = nullptr;
    // Full screen, undecorated...
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    // ... or framed by libdecor, which asks the compositor to draw the
    // title bar and draws it itself where the compositor will not...
    libdecor_frame* decorated = nullptr;
    // ... or, a saver's, a surface of the overlay layer.
    zwlr_layer_surface_v1* layer = nullptr;
    CanvasTarget target;
    ShmBuffers buffers;
    TPlacement::TKind placement = TPlacement::TKind::Designed;
    // The outer size asked for, for when the compositor leaves it to us.
    std::int32_t wantedWidth = 1;
    std::int32_t wantedHeight = 1;
    // What libdecor's title bar and borders add to the client area.
    std::int32_t left = 0;
    std::int32_t top = 0;
    // The size of the last configure, applied at its end.
    std::int32_t pendingWidth = 0;
    std::int32_t pendingHeight = 0;
    bool configured = false;
    bool closed = false;
};

WaylandWindow& Of(Window* window)
{
    return *static_cast<WaylandWindow*>(window);
}

struct State {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    libdecor* decorator = nullptr;
    // Where the compositor has it, a saver's surfaces are in its overlay
    // layer: over panels and top-layer notifications, leaving full-screen
    // windows as they are.
    zwlr_layer_shell_v1* layers = nullptr;
    // Every output, in the order the compositor announced them; the seat,
    // bound for full screen only: a screen saver's input ends it, and
    // Escape or q leave a full screen of the window's own.
    std::vector<wl_output*> outputs;
    wl_seat* seat = nullptr;
    // What tells a saver that the seat is idle, where the compositor has
    // either.
    ext_idle_notifier_v1* idleNotifier = nullptr;
    org_kde_kwin_idle* kdeIdle = nullptr;
    std::unique_ptr<IdleWatch> idle;
    // GNOME's compositor offers neither: its IdleMonitor, on the session
    // bus.
    std::unique_ptr<GnomeIdle> gnomeIdle;
    unsigned idleSeconds = 0;
    bool saver = false;
    bool fullScreen = false;
    // Where the windows go, and the name they are grouped by.
    TPlacement::TKind placement = TPlacement::TKind::Designed;
    std::string appId;
    std::unique_ptr<WaylandSaver> covers;
    std::unique_ptr<LeavingKeys> leaving;
    // The display's name, for messages.
    std::string name;
    // SIGINT and SIGTERM, read from a file, held back from their handlers.
    int signals = -1;
    sigset_t unblocked{};
    bool terminated = false;
    // What went wrong inside a listener (libdecor's report, a size that
    // cannot be shown, a cover that cannot be made), thrown from Run().
    std::string failure;
    std::vector<WaylandWindow*> windows;
    TimerQueue timers;
    // Scratch space kept between ticks, so that a tick allocates nothing.
    std::vector<PixelRect> rects;
};

// Never destroyed: forms and timers may be released by static destructors
// after everything else has gone.
State& TheState()
{
    static auto* const state = new State;
    return *state;
}

TimerQueue::Time Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<TimerQueue::Time>(now.tv_sec) * 1000 + static_cast<TimerQueue::Time>(now.tv_nsec / 1000000);
}

bool Set(const char* value)
{
    return value != nullptr && *value != '\0';
}

// Why the connection is gone, in one line.
std::string Lost()
{
    State& state = TheState();
    const int error = wl_display_get_error(state.display);
    std::string why = "lost the connection to the Wayland compositor at " + state.name;
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        std::uint32_t id = 0;
        const std::uint32_t code = wl_display_get_protocol_error(state.display, &interface, &id);
        return why + ": it reported protocol error " + std::to_string(code) + " on " +
               (interface != nullptr ? interface->name : "an object");
    }
    return why + (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
}

// libwayland's own complaints (XDG_RUNTIME_DIR not set, say) would be
// lines of their own beside the one that says what failed: the last is
// kept, as the reason, and nothing is printed.
std::string& Logged()
{
    static auto* const logged = new std::string;
    return *logged;
}

void Log(const char* format, va_list arguments)
{
    std::array<char, 512> line{};
    std::vsnprintf(line.data(), line.size(), format, arguments);
    std::string& logged = Logged();
    logged = line.data();
    if (logged.rfind("error: ", 0) == 0) {
        logged.erase(0, 7);
    }
    while (!logged.empty() && (logged.back() == '\n' || logged.back() == '.')) {
        logged.pop_back();
    }
}

// Listeners run inside libwayland's and libdecor's C frames, which no
// exception may cross: a failure there is kept, the loop ends, and Run()
// throws it.
void Failed(const std::string& why)
{
    State& state = TheState();
    if (state.failure.empty()) {
        state.failure = why;
    }
    state.terminated = true;
}

template <typename Step>
void Guarded(Step&& step) noexcept
{
    try {
        step();
    } catch (const std::exception& error) {
        Failed(error.what());
    }
}

// ---- Globals ----------------------------------------------------------

void Pinged(void* /*data*/, xdg_wm_base* shell, std::uint32_t serial)
{
    xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener kShellListener{.ping = Pinged};

void Announced(void* /*data*/, wl_registry* registry, std::uint32_t id, const char* interface, std::uint32_t version)
{
    State& state = TheState();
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
        state.outputs.push_back(static_cast<wl_output*>(bind(wl_output_interface, 1)));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && state.fullScreen && state.seat == nullptr) {
        state.seat = static_cast<wl_seat*>(bind(wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && state.saver) {
        state.layers = static_cast<zwlr_layer_shell_v1*>(bind(zwlr_layer_shell_v1_interface, 1));
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && state.saver) {
        state.idleNotifier = static_cast<ext_idle_notifier_v1*>(bind(ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && state.saver) {
        state.kdeIdle = static_cast<org_kde_kwin_idle*>(bind(org_kde_kwin_idle_interface, 1));
    }
}

void Withdrawn(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*id*/) {}

const wl_registry_listener kRegistryListener{.global = Announced, .global_remove = Withdrawn};

void Disconnect()
{
    State& state = TheState();
    state.covers.reset();
    state.leaving.reset();
    state.idle.reset();
    state.gnomeIdle.reset();
    if (state.idleNotifier != nullptr) {
        ext_idle_notifier_v1_destroy(state.idleNotifier);
        state.idleNotifier = nullptr;
    }
    if (state.kdeIdle != nullptr) {
        org_kde_kwin_idle_destroy(state.kdeIdle);
        state.kdeIdle = nullptr;
    }
    if (state.seat != nullptr) {
        wl_seat_destroy(state.seat);
        state.seat = nullptr;
    }
    for (wl_output* output : state.outputs) {
        wl_output_destroy(output);
    }
    state.outputs.clear();
    // Once the connection is lost, libdecor's cairo plugin may not have
    // had the globals that it destroys (a compositor that went while it
    // started), and it would destroy a null proxy: it is left as it is,
    // reachable from the state, as the program is ending.
    if (state.decorator != nullptr && wl_display_get_error(state.display) == 0) {
        libdecor_unref(state.decorator);
        state.decorator = nullptr;
    }
    if (state.layers != nullptr) {
        zwlr_layer_shell_v1_destroy(state.layers);
        state.layers = nullptr;
    }
    if (state.shell != nullptr) {
        xdg_wm_base_destroy(state.shell);
        state.shell = nullptr;
    }
    if (state.shm != nullptr) {
        wl_shm_destroy(state.shm);
        state.shm = nullptr;
    }
    if (state.compositor != nullptr) {
        wl_compositor_destroy(state.compositor);
        state.compositor = nullptr;
    }
    if (state.registry != nullptr) {
        wl_registry_destroy(state.registry);
        state.registry = nullptr;
    }
    if (state.display != nullptr) {
        wl_display_disconnect(state.display);
        state.display = nullptr;
    }
}

// SIGINT (unless the caller left it ignored) and SIGTERM end Run(), read
// from a file in its wait instead of by a handler.
void CatchSignals()
{
    State& state = TheState();
    const sigset_t quitting = QuitSignals();
    pthread_sigmask(SIG_BLOCK, &quitting, &state.unblocked);
    state.signals = signalfd(-1, &quitting, SFD_CLOEXEC | SFD_NONBLOCK);
    if (state.signals < 0) {
        pthread_sigmask(SIG_SETMASK, &state.unblocked, nullptr);
        throw EPlatformError(std::string("cannot watch for SIGINT and SIGTERM: ") + std::strerror(errno));
    }
}

// ---- Windows ----------------------------------------------------------

void UpdateFrame(WaylandWindow& window)
{
    const PixelSurface& surface = window.target.surface;
    window.frame = TFrame{0, 0, surface.Width() + 2 * window.left, surface.Height() + window.top};
}

// The client area that makes the outer size asked for.
std::int32_t WantedClientWidth(const WaylandWindow& window)
{
    return std::max(window.wantedWidth - 2 * window.left, 1);
}
std::int32_t WantedClientHeight(const WaylandWindow& window)
{
    return std::max(window.wantedHeight - window.top, 1);
}

// A configure's size, or the one we want where it leaves the choice to us,
// becomes the client area: a new size is a new black canvas. A size that
// no buffer can hold (a compositor's output scaled far down asks for tens
// of thousands of pixels a side) is refused, before any memory is taken.
void Configured(WaylandWindow& window)
{
    const std::int32_t width = window.pendingWidth > 0 ? window.pendingWidth : WantedClientWidth(window);
    const std::int32_t height = window.pendingHeight > 0 ? window.pendingHeight : WantedClientHeight(window);
    if (width > PixelSurface::kMostSide || height > PixelSurface::kMostSide || !ShmBuffers::Holds(width, height)) {
        throw EPlatformError("the compositor asked for a window of " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels, more than one buffer holds (" +
                             std::to_string(PixelSurface::kMostSide) + " a side, 2 GiB in all)");
    }
    PixelSurface& surface = window.target.surface;
    if (!window.configured || width != surface.Width() || height != surface.Height()) {
        surface.Resize(width, height);
        window.buffers.Reset();
    }
    window.configured = true;
    UpdateFrame(window);
}

void ToplevelConfigured(void* data, xdg_toplevel* /*toplevel*/, std::int32_t width, std::int32_t height,
                        wl_array* /*states*/)
{
    auto& window = *static_cast<WaylandWindow*>(data);
    window.pendingWidth = width;
    window.pendingHeight = height;
}

void ToplevelClosed(void* data, xdg_toplevel* /*toplevel*/)
{
    static_cast<WaylandWindow*>(data)->closed = true;
}

// The later versions' events are left out: the toplevel is bound at
// version 1, which has none of them.
const xdg_toplevel_listener kToplevelListener = [] {
    xdg_toplevel_listener listener{};
    listener.configure = ToplevelConfigured;
    listener.close = ToplevelClosed;
    return listener;
}();

void SurfaceConfigured(void* data, xdg_surface* surface, std::uint32_t serial)
{
    xdg_surface_ack_configure(surface, serial);
    Guarded([data] { Configured(*static_cast<WaylandWindow*>(data)); });
}

const xdg_surface_listener kSurfaceListener{.configure = SurfaceConfigured};

void LayerConfigured(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                     std::uint32_t height)
{
    auto& window = *static_cast<WaylandWindow*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    window.pendingWidth = LayerSide(width);
    window.pendingHeight = LayerSide(height);
    Guarded([&window] { Configured(window); });
}

// The compositor took the surface away: its output went.
void LayerClosed(void* data, zwlr_layer_surface_v1* /*layer*/)
{
    static_cast<WaylandWindow*>(data)->closed = true;
}

const zwlr_layer_surface_v1_listener kLayerListener{.configure = LayerConfigured, .closed = LayerClosed};

void DecoratorFailed(libdecor* /*context*/, libdecor_error /*error*/, const char* message)
{
    Failed(std::string("the window's decorations failed: ") + message);
}

libdecor_interface kDecoratorInterface = [] {
    libdecor_interface callbacks{};
    callbacks.error = DecoratorFailed;
    return callbacks;
}();

// Where the client area lies in the decorated window: the title bar's
// height, and a border's width. True when that changed.
bool MeasureDecorations(libdecor_frame* frame, WaylandWindow& window)
{
    int x = 0;
    int y = 0;
    libdecor_frame_translate_coordinate(frame, 0, 0, &x, &y);
    const bool changed = x != window.left || y != window.top;
    window.left = x;
    window.top = y;
    return changed;
}

void CommitFrame(libdecor_frame* frame, libdecor_configuration* configuration, const WaylandWindow& window)
{
    libdecor_state* state = libdecor_state_new(window.target.surface.Width(), window.target.surface.Height());
    libdecor_frame_commit(frame, state, configuration);
    libdecor_state_free(state);
}

void FrameConfigure(libdecor_frame* frame, libdecor_configuration* configuration, WaylandWindow& window)
{
    MeasureDecorations(frame, window);
    // libdecor learns whether it draws the title bar (the compositor's
    // answer) only in the first commit: until then the client area seemed
    // to be the whole window. Once it knows, the client area is measured
    // again, so that the title bar comes out of the size asked for.
    libdecor_configuration* unanswered = configuration;
    do {
        int width = 0;
        int height = 0;
        if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height)) {
            width = 0;
            height = 0;
        }
        window.pendingWidth = width;
        window.pendingHeight = height;
        Configured(window);
        CommitFrame(frame, unanswered, window);
        unanswered = nullptr;
    } while (MeasureDecorations(frame, window));
}

void FrameConfigured(libdecor_frame* frame, libdecor_configuration* configuration, void* data)
{
    Guarded([&] { FrameConfigure(frame, configuration, *static_cast<WaylandWindow*>(data)); });
}

void FrameClosed(libdecor_frame* /*frame*/, void* data)
{
    static_cast<WaylandWindow*>(data)->closed = true;
}

void FrameCommitted(libdecor_frame* /*frame*/, void* data)
{
    wl_surface_commit(static_cast<WaylandWindow*>(data)->surface);
}

void PopupDismissed(libdecor_frame* /*frame*/, const char* /*seat*/, void* /*data*/) {}

libdecor_frame_interface kFrameInterface = [] {
    libdecor_frame_interface callbacks{};
    callbacks.configure = FrameConfigured;
    callbacks.close = FrameClosed;
    callbacks.commit = FrameCommitted;
    callbacks.dismiss_popup = PopupDismissed;
    return callbacks;
}();

// Sends the changed parts of the canvas to the compositor.
void Present(WaylandWindow& window)
{
    State& state = TheState();
    // Until a buffer comes back from the compositor, the changes wait.
    wl_buffer* buffer =
        window.configured ? window.buffers.Commit(state.shm, window.target.surface, state.rects) : nullptr;
    if (buffer == nullptr) {
        return;
    }
    JoinRuns(state.rects);
    wl_surface_attach(window.surface, buffer, 0, 0);
    for (const PixelRect& rect : state.rects) {
        wl_surface_damage_buffer(window.surface, rect.x, rect.y, rect.w, rect.h);
    }
    wl_surface_commit(window.surface);
}

void Dispatch()
{
    State& state = TheState();
    if (wl_display_dispatch_pending(state.display) < 0) {
        throw EPlatformError(Lost());
    }
}

// Blocks until the compositor or a signal says something or `timeout` ms
// have passed (-1: until one does), then handles every event there is.
void Wait(int timeout)
{
    State& state = TheState();
    while (wl_display_prepare_read(state.display) != 0) {
        Dispatch();
    }
    if (wl_display_flush(state.display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(state.display);
        throw EPlatformError(Lost());
    }
    pollfd fds[2] = {{wl_display_get_fd(state.display), POLLIN, 0}, {state.signals, POLLIN, 0}};
    if (poll(fds, 2, timeout) <= 0) {
        wl_display_cancel_read(state.display);
        return;
    }
    if ((fds[0].revents & POLLIN) != 0) {
        if (wl_display_read_events(state.display) < 0) {
            throw EPlatformError(Lost());
        }
    } else {
        wl_display_cancel_read(state.display);
        if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) {
            throw EPlatformError(Lost());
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

// ---- The contract ------------------------------------------------------

bool Open(const Program& program, std::string& /*declined*/)
{
    State& state = TheState();
    if (state.display != nullptr) {
        return true;
    }
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool named = Set(chosen) && std::strcmp(chosen, "wayland") == 0;
    if ((Set(chosen) && !named) || program.placement.InAnotherWindow()) {
        return false;
    }
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!named && !Set(display) && !Set(std::getenv("WAYLAND_SOCKET"))) {
        return false;
    }
    state.name = Set(display) ? display : "wayland-0";
    wl_log_set_handler_client(Log);
    Logged().clear();
    state.display = wl_display_connect(nullptr);
    if (state.display == nullptr) {
        if (!named) {
            return false;
        }
        const std::string reason = Logged().empty() ? std::strerror(errno) : Logged();
        throw EPlatformError("cannot connect to the Wayland compositor at " + state.name + ": " + reason);
    }
    state.saver = program.placement.ScreenSaver;
    state.fullScreen = program.placement.Kind == TPlacement::TKind::FullScreen;
    state.placement = program.placement.Kind;
    state.appId = program.name;
    state.registry = wl_display_get_registry(state.display);
    wl_registry_add_listener(state.registry, &kRegistryListener, nullptr);
    if (wl_display_roundtrip(state.display) < 0) {
        const std::string why = Lost();
        Disconnect();
        throw EPlatformError(why);
    }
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

void Close()
{
    State& state = TheState();
    if (state.display == nullptr) {
        return;
    }
    Disconnect();
    // SIGINT and SIGTERM stay held back: the program is ending, and one
    // that came now (a second SIGTERM, say) would end it with 143 instead
    // of the 0 that the first one's answer is.
    close(state.signals);
    state.signals = -1;
}

void Run(Window* mainWindow)
{
    State& state = TheState();
    WaylandWindow& main = Of(mainWindow);
    // The first commit, with no buffer, asks for the first configure.
    if (main.decorated != nullptr) {
        libdecor_frame_map(main.decorated);
    } else {
        wl_surface_commit(main.surface);
    }
    while (!main.configured && !state.terminated && !main.closed) {
        Wait(-1);
    }
    if (!state.failure.empty()) {
        throw EPlatformError(state.failure);
    }
    Present(main);
    while (!state.terminated && !main.closed) {
        Wait(state.timers.Timeout(Now()));
        if (state.covers != nullptr && state.covers->LostTheKeyboard()) {
            break;
        }
        const TimerQueue::Time now = Now();
        if (state.timers.Timeout(now) == 0) {
            // A tick draws: no canvas may stay in a buffer the compositor
            // holds.
            for (WaylandWindow* window : state.windows) {
                window->buffers.Writable(state.shm, window->target.surface);
            }
            state.timers.TickDue(now);
        }
        for (WaylandWindow* window : state.windows) {
            Present(*window);
        }
    }
    if (!state.failure.empty()) {
        throw EPlatformError(state.failure);
    }
}

void Terminate()
{
    TheState().terminated = true;
}

void ShowError(const char* /*title*/, const char* message)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message);
}

void ShowMessage(const char* /*title*/, const char* text)
{
    std::puts(text);
}

bool WaitForIdle(unsigned seconds)
{
    State& state = TheState();
    if (state.idleNotifier == nullptr && state.kdeIdle == nullptr) {
        if (state.gnomeIdle == nullptr || state.idleSeconds != seconds) {
            state.gnomeIdle.reset();
            state.gnomeIdle = std::make_unique<GnomeIdle>(seconds * 1000ULL, state.name);
            state.idleSeconds = seconds;
        } else {
            // Since the last call returned, the watch may have fired for an
            // idle time that the input which ended the saver has broken, or
            // that goes on with nobody back (a lock screen ended the saver):
            // neither counts.
            state.gnomeIdle->Forget();
        }
        return state.gnomeIdle->WaitForIdle(state.signals);
    }
    if (state.seat == nullptr) {
        throw EPlatformError("cannot tell when the seat is idle: the Wayland compositor at " + state.name +
                             " has no seat");
    }
    if (state.idle == nullptr || state.idleSeconds != seconds) {
        state.idle = std::make_unique<IdleWatch>(state.idleNotifier, state.kdeIdle, state.seat, seconds * 1000U);
        state.idleSeconds = seconds;
    } else {
        // The same for what the compositor said since the last call
        // returned: it is read, and forgotten.
        Wait(0);
        Dispatch();
        state.idle->Forget();
    }
    while (!state.idle->Idle() && !state.terminated) {
        Wait(-1);
    }
    if (!state.failure.empty()) {
        throw EPlatformError(state.failure);
    }
    return state.idle->Idle() && !state.terminated;
}

void DestroyFormWindow(Window* handle);

Window* CreateFormWindow(const std::string& caption, const TFrame& frame)
{
    State& state = TheState();
    auto owned = std::make_unique<WaylandWindow>();
    WaylandWindow& window = *owned;
    window.target.surface.SetLayout(PixelLayout::Xrgb);
    window.placement = state.placement;
    window.surface = wl_compositor_create_surface(state.compositor);
    state.windows.push_back(owned.release());
    try {
        const bool fullScreen = window.placement == TPlacement::TKind::FullScreen;
        if (!fullScreen && state.decorator == nullptr) {
            state.decorator = libdecor_new(state.display, &kDecoratorInterface);
            if (state.decorator == nullptr) {
                throw EPlatformError("cannot decorate a window on the Wayland compositor at " + state.name);
            }
        }
        if (!fullScreen) {
            window.decorated = libdecor_decorate(state.decorator, window.surface, &kFrameInterface, &window);
            if (window.decorated == nullptr) {
                throw EPlatformError("cannot decorate a window on the Wayland compositor at " + state.name);
            }
            libdecor_frame_set_title(window.decorated, caption.c_str());
            if (!state.appId.empty()) {
                libdecor_frame_set_app_id(window.decorated, state.appId.c_str());
            }
            MeasureDecorations(window.decorated, window);
        } else if (state.saver && state.layers != nullptr) {
            const auto& outputs = state.outputs;
            window.layer = OverlaySurface(state.layers, window.surface, outputs.empty() ? nullptr : outputs.front(),
                                          state.appId, true);
            zwlr_layer_surface_v1_add_listener(window.layer, &kLayerListener, &window);
            if (state.covers == nullptr) {
                state.covers = std::make_unique<WaylandSaver>(
                    state.compositor, state.shm, state.shell, state.layers,
                    std::vector<wl_output*>(outputs.begin() + (outputs.empty() ? 0 : 1), outputs.end()), state.seat,
                    caption, state.appId, state.terminated, state.failure);
            }
        } else {
            window.xdgSurface = xdg_wm_base_get_xdg_surface(state.shell, window.surface);
            xdg_surface_add_listener(window.xdgSurface, &kSurfaceListener, &window);
            window.toplevel = xdg_surface_get_toplevel(window.xdgSurface);
            xdg_toplevel_add_listener(window.toplevel, &kToplevelListener, &window);
            xdg_toplevel_set_title(window.toplevel, caption.c_str());
            if (!state.appId.empty()) {
                xdg_toplevel_set_app_id(window.toplevel, state.appId.c_str());
            }
            if (fullScreen && state.saver) {
                // The animation on the first output, black on the others.
                const auto& outputs = state.outputs;
                xdg_toplevel_set_fullscreen(window.toplevel, outputs.empty() ? nullptr : outputs.front());
                if (state.covers == nullptr) {
                    state.covers = std::make_unique<WaylandSaver>(
                        state.compositor, state.shm, state.shell, nullptr,
                        std::vector<wl_output*>(outputs.begin() + (outputs.empty() ? 0 : 1), outputs.end()), state.seat,
                        caption, state.appId, state.terminated, state.failure);
                }
            } else {
                xdg_toplevel_set_fullscreen(window.toplevel, nullptr);
                if (state.seat != nullptr && state.leaving == nullptr) {
                    state.leaving = std::make_unique<LeavingKeys>(state.seat, state.terminated);
                }
            }
        }
        window.wantedWidth = frame.Width;
        window.wantedHeight = frame.Height;
        // Until the compositor says otherwise, the size asked for.
        window.target.surface.Resize(WantedClientWidth(window), WantedClientHeight(window));
        UpdateFrame(window);
    } catch (...) {
        DestroyFormWindow(&window);
        throw;
    }
    return &window;
}

void DestroyFormWindow(Window* handle)
{
    WaylandWindow* window = &Of(handle);
    auto& windows = TheState().windows;
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    window->buffers.Reset();
    if (window->decorated != nullptr) {
        libdecor_frame_unref(window->decorated);
    }
    if (window->layer != nullptr) {
        zwlr_layer_surface_v1_destroy(window->layer);
    }
    if (window->toplevel != nullptr) {
        xdg_toplevel_destroy(window->toplevel);
    }
    if (window->xdgSurface != nullptr) {
        xdg_surface_destroy(window->xdgSurface);
    }
    if (window->surface != nullptr) {
        wl_surface_destroy(window->surface);
    }
    delete window;
}

void SetFrame(Window* handle, const TFrame& frame)
{
    WaylandWindow& window = Of(handle);
    // Only a window framed as designed is the form's to size; where it is
    // placed is the compositor's alone.
    if (window.placement != TPlacement::TKind::Designed) {
        return;
    }
    window.wantedWidth = frame.Width;
    window.wantedHeight = frame.Height;
    if (!window.configured || window.pendingWidth > 0 || window.pendingHeight > 0) {
        return;
    }
    // A floating window whose size is ours: it changes at once.
    PixelSurface& surface = window.target.surface;
    surface.Resize(WantedClientWidth(window), WantedClientHeight(window));
    window.buffers.Reset();
    UpdateFrame(window);
    if (window.decorated != nullptr) {
        CommitFrame(window.decorated, nullptr, window);
    }
}

void CloseFormWindow(Window* window)
{
    Of(window).closed = true;
}

CanvasTarget& GetCanvasTarget(Window* window)
{
    return Of(window).target;
}

void ArmTimer(TTimer& timer)
{
    TheState().timers.Arm(timer, Now());
}

void DisarmTimer(TTimer& timer)
{
    TheState().timers.Disarm(timer);
}

}  // namespace

PARTICULES_DEFINE_BACKEND(wayland)

}  // namespace platform
