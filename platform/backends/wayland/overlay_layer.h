// A surface of wlroots' overlay layer (zwlr_layer_shell_v1), as the saver's
// animation and its covers are where the compositor has the layer shell:
// the place it is given, and the sides of its configures.
#pragma once

#include <cstdint>
#include <string>

struct wl_output;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

namespace platform {

// Gives `surface` its place as a saver's over `output` (null: the
// compositor's choice): the overlay layer, named `name`, holding to all
// four edges so that it fills the output, over the zones that panels keep,
// and with every key where `keys` says (one surface of the saver's only).
// Its configure is the caller's to listen to.
zwlr_layer_surface_v1* OverlaySurface(zwlr_layer_shell_v1* layers, wl_surface* surface, wl_output* output,
                                      const std::string& name, bool keys);

// Acknowledges a layer surface's configure of `serial`, and sets `width`
// and `height` to the size that it gives (unsigned numbers) as a buffer's:
// the largest that a surface can have where it is larger, which the caller
// then refuses as too large. Never fails.
void TakeLayerConfigure(zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t givenWidth,
                        std::uint32_t givenHeight, std::int32_t& width, std::int32_t& height);

}  // namespace platform
