// A form's wl_surface and its parts (window_surface.h).
#include "window_surface.h"

#include "connection.h"

#include <libdecor.h>
#include <wayland-client.h>
#include <wlr-layer-shell-unstable-v1-client.h>
#include <xdg-shell-client.h>

namespace platform::wayland {

SurfaceRole::~SurfaceRole()
{
    if (decorated != nullptr) {
        libdecor_frame_unref(decorated);
    }
    if (layer != nullptr) {
        zwlr_layer_surface_v1_destroy(layer);
    }
    if (toplevel != nullptr) {
        xdg_toplevel_destroy(toplevel);
    }
    if (xdgSurface != nullptr) {
        xdg_surface_destroy(xdgSurface);
    }
}

OwnedSurface::~OwnedSurface()
{
    wl_surface_destroy(surface);
}

WindowSurface::WindowSurface() : owned(wl_compositor_create_surface(TheConnection().compositor))
{
    scale.Follow(owned.surface);
}

}  // namespace platform::wayland
