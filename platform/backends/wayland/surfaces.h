// A form's window on Wayland, and its surfaces: a wl_surface that is an
// xdg toplevel (full screen), framed by libdecor (the designed window), or
// a saver's surface of the overlay layer, each of whose configures ends in
// one place, which sizes the canvas. Failures inside the listeners are the
// connection's (FailInListener()), thrown from Run().
#pragma once

#include "contract/backend.h"
#include "contract/placement.h"
#include "pixels/pixel_canvas.h"
#include "pixels/scaled_view.h"
#include "shm_buffers.h"

#include <cstdint>
#include <string>
#include <vector>

struct libdecor_frame;
struct wl_output;
struct wl_callback;
struct wl_surface;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;

namespace platform::wayland {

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
    // The scale that the compositor wants the surface drawn at, in 120ths
    // (scale.h): its fractional scale where it tells one, or else the
    // largest of the outputs that the surface is on; and the scale that
    // the buffers hold it at, 0 when there are none yet.
    wp_fractional_scale_v1* fractionalScale = nullptr;
    wp_viewport* viewport = nullptr;
    std::vector<wl_output*> entered;
    std::int32_t wantedScale = ScaledView::kUnit;
    std::int32_t shownScale = 0;
    // Above a scale of 1, the buffers hold `scaled`, the canvas drawn in
    // blocks, and the canvas stays in memory of its own.
    ScaledView view;
    PixelSurface scaled;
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
    // The frame asked of the compositor with the last commit: until it is
    // done, nothing more is committed. A compositor asks for no frame of a
    // surface that nobody sees, so that a hidden window draws only on its
    // canvas, and shows every change at once when it is seen again.
    wl_callback* pendingFrame = nullptr;
    bool configured = false;
    bool closed = false;
    // A saver's overlay surface that the compositor closed, as its output
    // went: the animation moves to another (MoveToOutput()).
    bool outputGone = false;
};

inline WaylandWindow& WaylandWindowOf(Window* window)
{
    return *static_cast<WaylandWindow*>(window);
}

// Gives `window` a new wl_surface, not yet any role, wanting the outer
// size of `frame` until the compositor says otherwise. Never fails.
void MakeSurface(WaylandWindow& window, const TFrame& frame);
// Frames the surface with libdecor (set up with the first such window),
// titled `caption` and grouped by `appId`. Throws EPlatformError when
// libdecor cannot.
void Decorate(WaylandWindow& window, const std::string& caption, const std::string& appId);
// Makes the surface one of the overlay layer on `output` (null: the
// compositor's choice). Never fails.
void PutInOverlay(WaylandWindow& window, wl_output* output, const std::string& appId);
// Moves a saver's overlay surface to `output`: a new surface there, whose
// first configure gives the canvas that output's size. Never fails.
void MoveToOutput(WaylandWindow& window, wl_output* output, const std::string& appId);
// Makes the surface a toplevel titled `caption` and grouped by `appId`,
// full screen on `output` (null: the compositor's choice). Never fails.
void MakeFullScreen(WaylandWindow& window, wl_output* output, const std::string& caption, const std::string& appId);
// The first commit, with no buffer, which asks for the first configure.
// Never fails.
void Map(WaylandWindow& window);
// Asks for the outer size of `frame`, which a designed window takes at
// once where the compositor leaves its size to it. Never fails.
void AskForSize(WaylandWindow& window, const TFrame& frame);
// Destroys the surface and its role, and their buffers. Never fails.
void DestroySurface(WaylandWindow& window);

}  // namespace platform::wayland
