// The scale that the compositor wants a surface drawn at, in 120ths
// (pixels/scaled_view.h): its fractional scale where it tells one
// (wp_fractional_scale_v1, the buffer then shown at the window's size
// through a viewport), or else the largest whole scale of the outputs that
// the surface is on (wl_surface.set_buffer_scale).
#pragma once

#include "pixels/scaled_view.h"

#include <cstdint>
#include <vector>

struct wl_output;
struct wl_surface;
struct wl_surface_listener;
struct wp_fractional_scale_v1;
struct wp_fractional_scale_v1_listener;
struct wp_viewport;

namespace platform::wayland {

class ScaleFollower {
public:
    ScaleFollower() = default;
    // Its proxies go with it.
    ~ScaleFollower() { Stop(); }
    ScaleFollower(const ScaleFollower&) = delete;
    ScaleFollower& operator=(const ScaleFollower&) = delete;

    // Starts following the scale wanted of `surface`, just made, which
    // outlives the following. Never fails.
    void Follow(wl_surface* surface);
    // Stops following it, its proxies destroyed. Never fails.
    void Stop();
    // `output` went: the surface is on it no more. Never fails.
    void OutputGone(const wl_output* output);
    // The scale wanted now: read each time, as an output's scale may
    // change while the surface stays on it. Never fails.
    std::int32_t Wanted() const;
    // Tells the compositor how buffers of `scale` are to be shown, for a
    // canvas of width x height: at its size through the viewport, or as a
    // whole scale. Never fails.
    void Declare(std::int32_t scale, std::int32_t width, std::int32_t height) const;
    // Whether the buffers are shown through a viewport. Never fails.
    bool ThroughViewport() const { return viewport_ != nullptr; }

private:
    static void Entered(void* data, wl_surface* surface, wl_output* output);
    static void Left(void* data, wl_surface* surface, wl_output* output);
    static void FractionalScaleWanted(void* data, wp_fractional_scale_v1* scale, std::uint32_t wanted);
    static const wl_surface_listener kSurfaceListener;
    static const wp_fractional_scale_v1_listener kFractionalScaleListener;

    wl_surface* surface_ = nullptr;
    wp_fractional_scale_v1* fractional_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    std::vector<wl_output*> entered_;
    std::int32_t fractionalWanted_ = ScaledView::kUnit;
};

}  // namespace platform::wayland
