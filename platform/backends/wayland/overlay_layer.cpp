// The overlay layer's surfaces (overlay_layer.h).
#include "overlay_layer.h"

#include <wlr-layer-shell-unstable-v1-client.h>

#include <cstdint>

namespace platform {

// Makes a layer surface that covers a whole output, above the other layers, and answers the
// configure events that tell its size.
zwlr_layer_surface_v1* OverlaySurface(zwlr_layer_shell_v1* layers, wl_surface* surface, wl_output* output,
                                      const std::string& name, bool keys)
{
    zwlr_layer_surface_v1* layer =
        zwlr_layer_shell_v1_get_layer_surface(layers, surface, output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, name.c_str());
    zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Zero leaves the side to the compositor, which the protocol allows only with both opposite
    // edges anchored, as above.
    zwlr_layer_surface_v1_set_size(layer, 0, 0);
    // With -1 the surface ignores the space that panels reserve and reaches the output's edges.
    zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer, keys ? 1 : 0);
    return layer;
}

void TakeLayerConfigure(zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t givenWidth,
                        std::uint32_t givenHeight, std::int32_t& width, std::int32_t& height)
{
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    // Clamps before the cast, so that no size turns negative: 3000000000 becomes 2147483647, and 0
    // stays 0.
    const auto side = [](std::uint32_t given) {
        return static_cast<std::int32_t>(given < INT32_MAX ? given : INT32_MAX);
    };
    width = side(givenWidth);
    height = side(givenHeight);
}

}  // namespace platform
