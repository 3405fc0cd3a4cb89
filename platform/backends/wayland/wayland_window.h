// A form's window on Wayland: its surface and its parts
// (window_surface.h), its canvas and the buffers that show it, and what its
// configures said.
#pragma once

#include "contract/backend.h"
#include "contract/placement.h"
#include "pixels/pixel_canvas.h"
#include "pixels/scaled_view.h"
#include "shm_buffers.h"
#include "window_surface.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::wayland {

struct WaylandWindow : Window {
    // Made with the window, and anew as a saver's moves to another output;
    // empty once it is destroyed.
    std::optional<WindowSurface> surface;
    CanvasTarget target;
    ShmBuffers buffers;
    // The scale that the buffers hold the surface at (scale.h), 0 when
    // there are none yet.
    std::int32_t shownScale = 0;
    // Above a scale of 1, the buffers hold the canvas drawn in blocks as
    // `view` shows it, and the canvas stays in memory of its own.
    ScaledView view;
    TPlacement::TKind placement = TPlacement::TKind::Designed;
    // The designed window's title, for libdecor where the compositor will
    // not draw it (decoratesItself: its answer to the toplevel's request).
    std::string caption;
    bool decoratesItself = false;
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
    // A saver's overlay surface that the compositor closed, as its output
    // went: the animation moves to another (MoveToOutput()).
    bool outputGone = false;
};

}  // namespace platform::wayland
