// A form's wl_surface on Wayland and what hangs on it: the scale it is
// wanted at, the frame asked of its last commit, and its role, an xdg
// toplevel (full screen), a libdecor frame (the designed window) or a
// saver's surface of the overlay layer. Each part destroys its own
// proxies, and they go in the reverse of their declaration order: the
// role first, the surface last, as the protocol wants.
#pragma once

#include "frame_throttle.h"
#include "scale_follower.h"

struct libdecor_frame;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;

namespace platform::wayland {

// At most one role is set: xdgSurface and toplevel together, decorated,
// or layer.
struct SurfaceRole {
    SurfaceRole() = default;
    ~SurfaceRole();
    SurfaceRole(const SurfaceRole&) = delete;
    SurfaceRole& operator=(const SurfaceRole&) = delete;

    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    // libdecor asks the compositor to draw the title bar, and draws it
    // itself where the compositor will not.
    libdecor_frame* decorated = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
};

// The wl_surface itself.
struct OwnedSurface {
    explicit OwnedSurface(wl_surface* made) : surface(made) {}
    ~OwnedSurface();
    OwnedSurface(const OwnedSurface&) = delete;
    OwnedSurface& operator=(const OwnedSurface&) = delete;

    wl_surface* surface;
};

struct WindowSurface {
    // A new surface of the compositor's, with no role yet, its scale
    // followed. Never fails.
    WindowSurface();

    wl_surface* WlSurface() const { return owned.surface; }

    // Declared first, so that it goes last.
    OwnedSurface owned;
    ScaleFollower scale;
    FrameThrottle frame;
    SurfaceRole role;
};

}  // namespace platform::wayland
