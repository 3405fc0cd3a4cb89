// A form's window on Wayland, and its surfaces (surfaces.h).
#include "surfaces.h"

#include "connection.h"
#include "overlay_layer.h"
#include "scale.h"

#include <libdecor.h>
#include <wayland-client.h>
#include <wlr-layer-shell-unstable-v1-client.h>
#include <xdg-decoration-unstable-v1-client.h>
#include <xdg-shell-client.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace platform::wayland {

namespace {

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
        ForgetBuffers(window);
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
    auto& window = *static_cast<WaylandWindow*>(data);
    // A toplevel that libdecor is about to replace is left unanswered.
    if (window.decoratesItself) {
        return;
    }
    xdg_surface_ack_configure(surface, serial);
    Guarded([&window] { Configured(window); });
}

const xdg_surface_listener kSurfaceListener{.configure = SurfaceConfigured};

// The compositor's answer to the designed window's request that it draw
// the title bar: client-side, it will not.
void DecorationConfigured(void* data, zxdg_toplevel_decoration_v1* /*decoration*/, std::uint32_t mode)
{
    static_cast<WaylandWindow*>(data)->decoratesItself = mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE;
}

const zxdg_toplevel_decoration_v1_listener kDecorationListener{.configure = DecorationConfigured};

void LayerConfigured(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                     std::uint32_t height)
{
    auto& window = *static_cast<WaylandWindow*>(data);
    TakeLayerConfigure(layer, serial, width, height, window.pendingWidth, window.pendingHeight);
    Guarded([&window] { Configured(window); });
}

// The compositor took the surface away: its output went.
void LayerClosed(void* data, zwlr_layer_surface_v1* /*layer*/)
{
    static_cast<WaylandWindow*>(data)->outputGone = true;
}

const zwlr_layer_surface_v1_listener kLayerListener{.configure = LayerConfigured, .closed = LayerClosed};

void DecoratorFailed(libdecor* /*context*/, libdecor_error /*error*/, const char* message)
{
    FailInListener(std::string("the window's decorations failed: ") + message);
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
    wl_surface_commit(static_cast<WaylandWindow*>(data)->surface->WlSurface());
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

}  // namespace

void MakeSurface(WaylandWindow& window, const TFrame& frame)
{
    window.target.surface.SetLayout(PixelLayout::Xrgb);
    window.surface.emplace();
    window.wantedWidth = frame.Width;
    window.wantedHeight = frame.Height;
    // Until the compositor says otherwise, the size asked for.
    window.target.surface.Resize(WantedClientWidth(window), WantedClientHeight(window));
    UpdateFrame(window);
}

void Decorate(WaylandWindow& window, const std::string& caption, const std::string& appId)
{
    Connection& connection = TheConnection();
    window.caption = caption;
    if (connection.decorations != nullptr && !window.decoratesItself) {
        // The compositor's title bar and borders lie outside the client
        // area, which is the whole surface.
        MakeDecoratedToplevel(window.surface->role, connection.shell, connection.decorations,
                              window.surface->WlSurface(), caption, appId,
                              {&kSurfaceListener, &kToplevelListener, &window}, &kDecorationListener);
        return;
    }
    if (connection.decorator == nullptr) {
        connection.decorator = libdecor_new(connection.display, &kDecoratorInterface);
        if (connection.decorator == nullptr) {
            throw EPlatformError("cannot decorate a window on the Wayland compositor at " + connection.name);
        }
    }
    libdecor_frame*& decorated = window.surface->role.decorated;
    decorated = libdecor_decorate(connection.decorator, window.surface->WlSurface(), &kFrameInterface, &window);
    if (decorated == nullptr) {
        throw EPlatformError("cannot decorate a window on the Wayland compositor at " + connection.name);
    }
    libdecor_frame_set_title(decorated, caption.c_str());
    if (!appId.empty()) {
        libdecor_frame_set_app_id(decorated, appId.c_str());
    }
    MeasureDecorations(decorated, window);
    // The client area that makes the outer size asked for, now that the
    // decorations are known.
    window.target.surface.Resize(WantedClientWidth(window), WantedClientHeight(window));
    UpdateFrame(window);
}

void DecorateItselfWhereAsked(WaylandWindow& window, const std::string& appId)
{
    if (!window.decoratesItself || window.surface->role.decorated != nullptr) {
        return;
    }
    ForgetBuffers(window);
    window.surface.reset();
    window.surface.emplace();
    window.configured = false;
    Decorate(window, window.caption, appId);
    Map(window);
}

void PutInOverlay(WaylandWindow& window, wl_output* output, const std::string& appId)
{
    MakeOverlay(window.surface->role, TheConnection().layers, window.surface->WlSurface(), output, appId, true,
                &kLayerListener, &window);
}

void MoveToOutput(WaylandWindow& window, wl_output* output, const std::string& appId)
{
    ForgetBuffers(window);
    window.surface.reset();
    window.surface.emplace();
    PutInOverlay(window, output, appId);
    window.configured = false;
    window.outputGone = false;
    wl_surface_commit(window.surface->WlSurface());
}

void MakeFullScreen(WaylandWindow& window, wl_output* output, const std::string& caption, const std::string& appId)
{
    MakeFullScreenToplevel(window.surface->role, TheConnection().shell, window.surface->WlSurface(), output, caption,
                           appId, {&kSurfaceListener, &kToplevelListener, &window});
}

void Map(WaylandWindow& window)
{
    if (window.surface->role.decorated != nullptr) {
        libdecor_frame_map(window.surface->role.decorated);
    } else {
        wl_surface_commit(window.surface->WlSurface());
    }
}

void AskForSize(WaylandWindow& window, const TFrame& frame)
{
    window.wantedWidth = frame.Width;
    window.wantedHeight = frame.Height;
    if (!window.configured || window.pendingWidth > 0 || window.pendingHeight > 0) {
        return;
    }
    // A floating window whose size is ours: it changes at once.
    PixelSurface& surface = window.target.surface;
    surface.Resize(WantedClientWidth(window), WantedClientHeight(window));
    ForgetBuffers(window);
    UpdateFrame(window);
    if (window.surface->role.decorated != nullptr) {
        CommitFrame(window.surface->role.decorated, nullptr, window);
    }
}

void DestroySurface(WaylandWindow& window)
{
    window.buffers.Reset();
    window.surface.reset();
}

}  // namespace platform::wayland
