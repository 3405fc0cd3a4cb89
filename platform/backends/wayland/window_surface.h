// A form's wl_surface on Wayland and what hangs on it: the scale it is
// wanted at, the frame asked of its last commit, and its role, an xdg
// toplevel (full screen), a libdecor frame (the designed window) or a
// saver's surface of the overlay layer. Each part destroys its own
// proxies, and they go in the reverse of their declaration order: the
// role first, the surface last, as the protocol wants.
#pragma once

#include "frame_throttle.h"
#include "scale_follower.h"

#include <string>

struct libdecor_frame;
struct wl_output;
struct wl_surface;
struct xdg_surface;
struct xdg_surface_listener;
struct xdg_toplevel;
struct xdg_toplevel_listener;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zwlr_layer_surface_v1_listener;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct zxdg_toplevel_decoration_v1_listener;

namespace platform::wayland {

// At most one role is set: xdgSurface and toplevel together (with the
// compositor's decoration, for the designed window where it offers one),
// decorated, or layer.
struct SurfaceRole {
    SurfaceRole() = default;
    ~SurfaceRole();
    SurfaceRole(const SurfaceRole&) = delete;
    SurfaceRole& operator=(const SurfaceRole&) = delete;

    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    // The compositor's title bar and borders on the toplevel.
    zxdg_toplevel_decoration_v1* decoration = nullptr;
    // libdecor asks the compositor to draw the title bar, and draws it
    // itself where the compositor will not.
    libdecor_frame* decorated = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
};

// Where a role's events go: the listeners, and their data.
struct ToplevelListeners {
    const xdg_surface_listener* surface;
    const xdg_toplevel_listener* toplevel;
    void* data;
};

// Makes `role` a toplevel of `surface` from `shell`, titled `caption` and
// grouped by `appId` (none where empty), full screen on `output` (null: the
// compositor's choice). Never fails.
void MakeFullScreenToplevel(SurfaceRole& role, xdg_wm_base* shell, wl_surface* surface, wl_output* output,
                            const std::string& caption, const std::string& appId, const ToplevelListeners& listeners);
// Makes `role` a toplevel of `surface` from `shell`, titled and grouped as
// above, that asks the compositor to draw its title bar and borders
// (`decorations`), its answer to `decoration` with the listeners' data.
// Never fails.
void MakeDecoratedToplevel(SurfaceRole& role, xdg_wm_base* shell, zxdg_decoration_manager_v1* decorations,
                           wl_surface* surface, const std::string& caption, const std::string& appId,
                           const ToplevelListeners& listeners, const zxdg_toplevel_decoration_v1_listener* decoration);
// Makes `role` a surface of the overlay layer on `output`
// (overlay_layer.h's OverlaySurface()), its events to `listener` with
// `data`. Never fails.
void MakeOverlay(SurfaceRole& role, zwlr_layer_shell_v1* layers, wl_surface* surface, wl_output* output,
                 const std::string& name, bool keys, const zwlr_layer_surface_v1_listener* listener, void* data);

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
