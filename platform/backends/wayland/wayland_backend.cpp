// The Wayland backend: each form is an xdg-shell toplevel (a saver's, a
// surface of the overlay layer where there is one) whose canvas is a pixel
// surface in memory, sent to the compositor after every tick as
// shared memory (shm_buffers.h) with only the changed tiles as damage. No
// OpenGL is loaded, and the designed window asks for no input device, so a
// compositor with no seat shows it all the same; full screen listens to
// the seat's keyboard where there is one (saver.h, leaving_input.h).
//
// What it does:
// - placements: the designed window and full screen; declines the root and another program's window
// - full screen: an xdg_toplevel set full screen; Escape, q, a click or a touch end it
// - saver: overlay-layer surfaces (wlroots' layer shell), else full-screen toplevels; input or a lock ends it
// - idle: ext-idle-notify-v1, else KDE's org_kde_kwin_idle, else GNOME's IdleMonitor (D-Bus)
// - icon: the desktop entry's, which the app_id names
// - decorations: the compositor's where it offers them (xdg-decoration), else libdecor's frame
// - input: the seat's keyboard, pointer and touch, for full screen and the saver only
// - presents: shared-memory buffers, the changed tiles as damage, when the compositor asks for a frame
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
//
// This file holds the contract; the connection, its globals and its wait
// are connection.h's, the surfaces and their configures surfaces.h's, and
// presenting present.h's.

#include "connection.h"
#include "contract/backend.h"
#include "gnome_idle.h"
#include "idle_watch.h"
#include "leaving_input.h"
#include "present.h"
#include "saver.h"
#include "scale.h"
#include "session_lock.h"
#include "shared/backend_scaffold.h"
#include "shared/environment.h"
#include "shared/timer_queue.h"
#include "surfaces.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

using wayland::Connection;
using wayland::TheConnection;
using wayland::WaylandWindow;

struct WaylandState {
    // Where the windows go, and the name they are grouped by.
    TPlacement::TKind placement = TPlacement::TKind::Designed;
    bool saver = false;
    std::string appId;
    std::unique_ptr<IdleWatch> idle;
    // GNOME's compositor offers neither idle protocol: its IdleMonitor, on
    // the session bus.
    std::unique_ptr<GnomeIdle> gnomeIdle;
    unsigned idleSeconds = 0;
    SessionLock lock;
    std::unique_ptr<WaylandSaver> covers;
    // The output that a saver's animation is on; the others are covered.
    wl_output* animationOutput = nullptr;
    std::unique_ptr<LeavingInput> leaving;
    // Scratch space kept between ticks, so that a tick allocates nothing.
    std::vector<PixelRect> rects;
};

struct WaylandBackend : BackendScaffold<WaylandWindow, WaylandState> {
    static bool Open(const Program& program, std::string& declined);
    static void Close();
    static void Run(Window* mainWindow);
    static void Terminate();
    static bool WaitForIdle(unsigned seconds);
    static Window* CreateFormWindow(const std::string& caption, const TFrame& frame);
    static void DestroyFormWindow(Window* handle);
    static void SetFrame(Window* handle, const TFrame& frame);
};

using State = WaylandBackend::State;

void PresentAll()
{
    State& state = WaylandBackend::TheState();
    for (WaylandWindow* window : state.windows) {
        wayland::Present(*window, TheConnection().shm, state.rects);
    }
}

// The covers of the outputs after the first, for a saver's first window.
void CoverTheOtherOutputs(const std::string& caption, zwlr_layer_shell_v1* layers)
{
    State& state = WaylandBackend::TheState();
    Connection& connection = TheConnection();
    if (state.covers != nullptr) {
        return;
    }
    const auto& outputs = connection.outputs;
    state.covers = std::make_unique<WaylandSaver>(
        connection.compositor, connection.shm, connection.shell, layers,
        std::vector<wl_output*>(outputs.begin() + (outputs.empty() ? 0 : 1), outputs.end()), connection.seat, caption,
        state.appId, connection.terminated, connection.failure);
}

// A saver as monitors go: their covers go with them, and an animation whose
// output went moves to the first that remains (waiting for one while none
// does), its cover taken away. Then the outputs that went are destroyed.
void FollowTheOutputs(WaylandWindow& main)
{
    State& state = WaylandBackend::TheState();
    Connection& connection = TheConnection();
    for (wl_output* gone : connection.goneOutputs) {
        if (state.covers != nullptr) {
            state.covers->Uncover(gone);
        }
        for (WaylandWindow* window : state.windows) {
            window->surface->scale.OutputGone(gone);
        }
        if (gone == state.animationOutput) {
            state.animationOutput = nullptr;
        }
    }
    if (main.outputGone && main.surface->role.layer != nullptr && !connection.outputs.empty()) {
        state.animationOutput = connection.outputs.front();
        if (state.covers != nullptr) {
            state.covers->Uncover(state.animationOutput);
            state.covers->AnimationMoved(TimerQueue::Now());
        }
        wayland::MoveToOutput(main, state.animationOutput, state.appId);
    }
    for (wl_output* gone : connection.goneOutputs) {
        wl_output_destroy(gone);
    }
    connection.goneOutputs.clear();
}

// ---- The contract ------------------------------------------------------

bool WaylandBackend::Open(const Program& program, std::string& /*declined*/)
{
    State& state = TheState();
    if (TheConnection().display != nullptr) {
        return true;
    }
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool named = IsGiven(chosen) && std::strcmp(chosen, "wayland") == 0;
    if ((IsGiven(chosen) && !named) || program.placement.InAnotherWindow()) {
        return false;
    }
    if (!named && !IsGiven(std::getenv("WAYLAND_DISPLAY")) && !IsGiven(std::getenv("WAYLAND_SOCKET"))) {
        return false;
    }
    if (!wayland::Connect(program.placement, named)) {
        return false;
    }
    state.saver = program.placement.ScreenSaver;
    state.placement = program.placement.Kind;
    state.appId = program.name;
    return true;
}

void WaylandBackend::Close()
{
    State& state = TheState();
    if (TheConnection().display == nullptr) {
        return;
    }
    // What was made with the globals goes before them.
    state.covers.reset();
    state.leaving.reset();
    state.idle.reset();
    state.gnomeIdle.reset();
    wayland::Disconnect();
}

void WaylandBackend::Run(Window* mainWindow)
{
    State& state = TheState();
    Connection& connection = TheConnection();
    WaylandWindow& main = WindowOf(mainWindow);
    wayland::Map(main);
    while (!main.configured && !connection.terminated && !main.closed) {
        wayland::Wait(-1);
        wayland::DecorateItselfWhereAsked(main, state.appId);
    }
    if (!connection.failure.empty()) {
        throw EPlatformError(connection.failure);
    }
    wayland::Present(main, connection.shm, state.rects);
    if (state.covers != nullptr) {
        state.covers->Shown(TimerQueue::Now());
    }
    while (!connection.terminated && !main.closed) {
        wayland::Wait(state.timers.Timeout(TimerQueue::Now()));
        FollowTheOutputs(main);
        for (WaylandWindow* window : state.windows) {
            wayland::DecorateItselfWhereAsked(*window, state.appId);
        }
        if (state.covers != nullptr) {
            if (state.covers->LostTheFocus(TimerQueue::Now())) {
                break;
            }
            state.covers->CoverNewOutputs(connection.outputs, state.animationOutput);
            state.covers->OutputsChanged(connection.outputChanges);
        }
        const TimerQueue::Time now = TimerQueue::Now();
        if (state.timers.Timeout(now) == 0) {
            // A tick draws: no canvas may stay in a buffer the compositor
            // holds.
            for (WaylandWindow* window : state.windows) {
                wayland::ReadyToDraw(*window, connection.shm);
            }
            state.timers.TickDue(now);
        }
        PresentAll();
    }
    if (!connection.failure.empty()) {
        throw EPlatformError(connection.failure);
    }
}

void WaylandBackend::Terminate()
{
    TheConnection().terminated = true;
}

// The next idle time of `seconds`, as WaitForIdle() waits for it, lock or
// no lock.
bool WaitForAnIdleTime(unsigned seconds)
{
    State& state = WaylandBackend::TheState();
    Connection& connection = TheConnection();
    if (connection.idleNotifier == nullptr && connection.kdeIdle == nullptr) {
        if (state.gnomeIdle == nullptr || state.idleSeconds != seconds) {
            state.gnomeIdle.reset();
            state.gnomeIdle = std::make_unique<GnomeIdle>(seconds * 1000ULL, connection.name);
            state.idleSeconds = seconds;
        } else {
            // Since the last call returned, the watch may have fired for an
            // idle time that the input which ended the saver has broken, or
            // that goes on with nobody back (a lock screen ended the saver):
            // neither counts.
            state.gnomeIdle->Forget();
        }
        return state.gnomeIdle->WaitForIdle(connection.signals);
    }
    if (connection.seat == nullptr) {
        throw EPlatformError("cannot tell when the seat is idle: the Wayland compositor at " + connection.name +
                             " has no seat");
    }
    if (state.idle == nullptr || state.idleSeconds != seconds) {
        state.idle =
            std::make_unique<IdleWatch>(connection.idleNotifier, connection.kdeIdle, connection.seat, seconds * 1000U);
        state.idleSeconds = seconds;
    } else {
        // The same for what the compositor said since the last call
        // returned: it is read, and forgotten.
        wayland::Wait(0);
        wayland::Dispatch();
        state.idle->Forget();
    }
    while (!state.idle->Idle() && !connection.terminated) {
        wayland::Wait(-1);
    }
    if (!connection.failure.empty()) {
        throw EPlatformError(connection.failure);
    }
    return state.idle->Idle() && !connection.terminated;
}

bool WaylandBackend::WaitForIdle(unsigned seconds)
{
    // An idle time under a lock screen is not the user's: the saver waits
    // for the next one, which comes only after input.
    while (WaitForAnIdleTime(seconds)) {
        if (!TheState().lock.Locked()) {
            return true;
        }
    }
    return false;
}

Window* WaylandBackend::CreateFormWindow(const std::string& caption, const TFrame& frame)
{
    State& state = TheState();
    Connection& connection = TheConnection();
    auto made = std::make_unique<WaylandWindow>();
    made->placement = state.placement;
    wayland::MakeSurface(*made, frame);
    WaylandWindow& window = *Adopt(std::move(made));
    try {
        wl_output* first = connection.outputs.empty() ? nullptr : connection.outputs.front();
        if (window.placement != TPlacement::TKind::FullScreen) {
            wayland::Decorate(window, caption, state.appId);
        } else if (state.saver && connection.layers != nullptr) {
            state.animationOutput = first;
            wayland::PutInOverlay(window, first, state.appId);
            CoverTheOtherOutputs(caption, connection.layers);
        } else if (state.saver) {
            // The animation on the first output, black on the others.
            state.animationOutput = first;
            wayland::MakeFullScreen(window, first, caption, state.appId);
            CoverTheOtherOutputs(caption, nullptr);
        } else {
            wayland::MakeFullScreen(window, nullptr, caption, state.appId);
            if (connection.seat != nullptr && state.leaving == nullptr) {
                state.leaving = std::make_unique<LeavingInput>(connection.seat, connection.terminated);
            }
        }
    } catch (...) {
        DestroyFormWindow(&window);
        throw;
    }
    return &window;
}

void WaylandBackend::DestroyFormWindow(Window* handle)
{
    wayland::DestroySurface(*Forget(handle));
}

void WaylandBackend::SetFrame(Window* handle, const TFrame& frame)
{
    WaylandWindow& window = WindowOf(handle);
    // Only a window framed as designed is the form's to size; where it is
    // placed is the compositor's alone.
    if (window.placement != TPlacement::TKind::Designed) {
        return;
    }
    wayland::AskForSize(window, frame);
}

}  // namespace

PARTICULES_DEFINE_BACKEND(wayland, WaylandBackend)

}  // namespace platform
