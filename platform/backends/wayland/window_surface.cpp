// A form's wl_surface and its parts (window_surface.h).
#include "window_surface.h"

#include "connection.h"
#include "overlay_layer.h"

#include <libdecor.h>
#include <wayland-client.h>
#include <wlr-layer-shell-unstable-v1-client.h>
#include <xdg-decoration-unstable-v1-client.h>
#include <xdg-shell-client.h>

namespace platform::wayland {

// Within the xdg parts the order runs from the dependent object to the one it hangs on:
// decoration, toplevel, xdg_surface. xdg-shell makes it a protocol error to destroy an xdg_surface
// before its toplevel, and the decoration must go before the toplevel too. Null members are
// skipped, so a surface that never got a role sends nothing.
SurfaceRole::~SurfaceRole()
{
    if (decorated != nullptr) {
        libdecor_frame_unref(decorated);
    }
    if (layer != nullptr) {
        zwlr_layer_surface_v1_destroy(layer);
    }
    if (decoration != nullptr) {
        zxdg_toplevel_decoration_v1_destroy(decoration);
    }
    if (toplevel != nullptr) {
        xdg_toplevel_destroy(toplevel);
    }
    if (xdgSurface != nullptr) {
        xdg_surface_destroy(xdgSurface);
    }
}

namespace {

// Overwrites the role's pointers without destroying what they held, so `role` must come in empty.
// Nothing here commits the surface: the caller must, without a buffer, before the first configure
// can come.
void MakeToplevel(SurfaceRole& role, xdg_wm_base* shell, wl_surface* surface, const std::string& caption,
                  const std::string& appId, const ToplevelListeners& listeners)
{
    role.xdgSurface = xdg_wm_base_get_xdg_surface(shell, surface);
    // libwayland keeps the pointer to the listener table, not a copy: the tables and `data` must
    // outlive the proxies, though the ToplevelListeners holding them need not.
    xdg_surface_add_listener(role.xdgSurface, listeners.surface, listeners.data);
    role.toplevel = xdg_surface_get_toplevel(role.xdgSurface);
    xdg_toplevel_add_listener(role.toplevel, listeners.toplevel, listeners.data);
    xdg_toplevel_set_title(role.toplevel, caption.c_str());
    if (!appId.empty()) {
        xdg_toplevel_set_app_id(role.toplevel, appId.c_str());
    }
}

}  // namespace

void MakeFullScreenToplevel(SurfaceRole& role, xdg_wm_base* shell, wl_surface* surface, wl_output* output,
                            const std::string& caption, const std::string& appId, const ToplevelListeners& listeners)
{
    MakeToplevel(role, shell, surface, caption, appId, listeners);
    // Sent ahead of the first commit, so that the first configure can already carry the
    // full-screen size.
    xdg_toplevel_set_fullscreen(role.toplevel, output);
}

void MakeDecoratedToplevel(SurfaceRole& role, xdg_wm_base* shell, zxdg_decoration_manager_v1* decorations,
                           wl_surface* surface, const std::string& caption, const std::string& appId,
                           const ToplevelListeners& listeners, const zxdg_toplevel_decoration_v1_listener* decoration)
{
    MakeToplevel(role, shell, surface, caption, appId, listeners);
    role.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(decorations, role.toplevel);
    zxdg_toplevel_decoration_v1_add_listener(role.decoration, decoration, listeners.data);
    // Only a preference: the compositor's configure event on the decoration names the mode that
    // holds, which may be client-side.
    zxdg_toplevel_decoration_v1_set_mode(role.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
}

void MakeOverlay(SurfaceRole& role, zwlr_layer_shell_v1* layers, wl_surface* surface, wl_output* output,
                 const std::string& name, bool keys, const zwlr_layer_surface_v1_listener* listener, void* data)
{
    role.layer = OverlaySurface(layers, surface, output, name, keys);
    zwlr_layer_surface_v1_add_listener(role.layer, listener, data);
}

OwnedSurface::~OwnedSurface()
{
    wl_surface_destroy(surface);
}

WindowSurface::WindowSurface() : owned(wl_compositor_create_surface(TheConnection().compositor))
{
    // `owned` is initialised before the body runs, so there is a surface to follow.
    scale.Follow(owned.surface);
}

}  // namespace platform::wayland
