// The scale that the compositor wants a surface at (scale_follower.h).
#include "scale_follower.h"

#include "connection.h"

#include <fractional-scale-v1-client.h>
#include <viewporter-client.h>
#include <wayland-client.h>

#include <algorithm>

namespace platform::wayland {

// Listener events only record state here, the outputs entered and the last fractional scale told,
// and Wanted() works the scale out from it when asked. Follow() picks one of two ways, which
// Wanted() and Declare() then keep to: fractional scale with a viewport, or whole scales from the
// outputs. Declare() needs Follow() first, as it uses the surface or viewport kept there.
const wl_surface_listener ScaleFollower::kSurfaceListener{.enter = ScaleFollower::Entered,
                                                          .leave = ScaleFollower::Left};
const wp_fractional_scale_v1_listener ScaleFollower::kFractionalScaleListener{.preferred_scale =
                                                                                  ScaleFollower::FractionalScaleWanted};

void ScaleFollower::Entered(void* data, wl_surface* /*surface*/, wl_output* output)
{
    static_cast<ScaleFollower*>(data)->entered_.push_back(output);
}

void ScaleFollower::Left(void* data, wl_surface* /*surface*/, wl_output* output)
{
    std::erase(static_cast<ScaleFollower*>(data)->entered_, output);
}

void ScaleFollower::FractionalScaleWanted(void* data, wp_fractional_scale_v1* /*scale*/, std::uint32_t wanted)
{
    // Clamped while still unsigned, so that a huge value cannot turn negative in the cast: 180
    // (150 %) stays, 60 becomes 120, and 2000 becomes 960.
    static_cast<ScaleFollower*>(data)->fractionalWanted_ =
        static_cast<std::int32_t>(std::clamp<std::uint32_t>(wanted, ScaledView::kUnit, 8 * ScaledView::kUnit));
}

void ScaleFollower::Follow(wl_surface* surface)
{
    const Connection& connection = TheConnection();
    surface_ = surface;
    wl_surface_add_listener(surface, &kSurfaceListener, this);
    // Both or neither: a buffer at 150 % has no whole buffer scale to declare, so it needs the
    // viewport.
    if (connection.fractionalScales != nullptr && connection.viewporter != nullptr) {
        fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(connection.fractionalScales, surface);
        wp_fractional_scale_v1_add_listener(fractional_, &kFractionalScaleListener, this);
        viewport_ = wp_viewporter_get_viewport(connection.viewporter, surface);
    }
}

void ScaleFollower::Stop()
{
    // The null checks let Stop() run again, as the destructor calls it too.
    if (viewport_ != nullptr) {
        wp_viewport_destroy(viewport_);
        viewport_ = nullptr;
    }
    if (fractional_ != nullptr) {
        wp_fractional_scale_v1_destroy(fractional_);
        fractional_ = nullptr;
    }
    entered_.clear();
    surface_ = nullptr;
}

void ScaleFollower::OutputGone(const wl_output* output)
{
    std::erase(entered_, output);
}

std::int32_t ScaleFollower::Wanted() const
{
    if (fractional_ != nullptr) {
        return fractionalWanted_;
    }
    // The largest whole scale of the outputs that the surface is on; 1
    // while it is on none.
    const Connection& connection = TheConnection();
    std::int32_t largest = 1;
    for (wl_output* output : entered_) {
        const auto found = connection.scales.find(output);
        // An output without a known scale counts as 1. With outputs at 1 and 2, the result is 240.
        if (found != connection.scales.end()) {
            largest = std::max(largest, found->second);
        }
    }
    return largest * ScaledView::kUnit;
}

void ScaleFollower::Declare(std::int32_t scale, std::int32_t width, std::int32_t height) const
{
    if (viewport_ != nullptr) {
        if (scale == ScaledView::kUnit) {
            // A destination of -1, -1 unsets it, so the surface takes its size from the buffer
            // again.
            wp_viewport_set_destination(viewport_, -1, -1);
        } else {
            wp_viewport_set_destination(viewport_, width, height);
        }
    } else {
        // Exact for what Wanted() gives without a viewport, whole multiples of the unit: 240 / 120
        // = 2.
        wl_surface_set_buffer_scale(surface_, scale / ScaledView::kUnit);
    }
}

}  // namespace platform::wayland
