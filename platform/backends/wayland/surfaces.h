// A form's window's roles on Wayland: its wl_surface made an xdg toplevel
// (full screen; the designed window where the compositor draws its title
// bar), framed by libdecor (the designed window elsewhere), or a saver's
// surface of the overlay layer, each of whose configures ends in one
// place, which sizes the canvas. Failures inside the listeners are the
// connection's (FailInListener()), thrown from Run().
#pragma once

#include "contract/frame.h"
#include "wayland_window.h"

#include <string>

struct wl_output;

namespace platform::wayland {

// Gives `window` a new wl_surface, not yet any role, wanting the outer
// size of `frame` until the compositor says otherwise. Never fails.
void MakeSurface(WaylandWindow& window, const TFrame& frame);
// Makes the surface the designed window, titled `caption` and grouped by
// `appId`: a toplevel whose title bar and borders the compositor draws
// where it offers them (xdg-decoration), else framed by libdecor (set up
// with the first such window, so that its plugins are loaded only where
// they draw). Throws EPlatformError when libdecor cannot.
void Decorate(WaylandWindow& window, const std::string& caption, const std::string& appId);
// Where the compositor answered that it will not draw the designed
// window's title bar after all, frames it with libdecor instead: a new
// surface, mapped, whose first configure sizes the canvas. Throws
// EPlatformError when libdecor cannot.
void DecorateItselfWhereAsked(WaylandWindow& window, const std::string& appId);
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
