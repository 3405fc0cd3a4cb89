// A window's scale on a HiDPI output (scale.h).
#include "scale.h"

#include "connection.h"

#include <fractional-scale-v1-client.h>
#include <viewporter-client.h>
#include <wayland-client.h>

#include <algorithm>
#include <numeric>

namespace platform::wayland {

namespace {

// The largest whole scale of the outputs that the surface is on, in
// 120ths; 1 while it is on none.
std::int32_t LargestOutputScale(const WaylandWindow& window)
{
    const Connection& connection = TheConnection();
    std::int32_t largest = 1;
    for (wl_output* output : window.entered) {
        const auto found = connection.scales.find(output);
        if (found != connection.scales.end()) {
            largest = std::max(largest, found->second);
        }
    }
    return largest * ScaledView::kUnit;
}

void Entered(void* data, wl_surface* /*surface*/, wl_output* output)
{
    static_cast<WaylandWindow*>(data)->entered.push_back(output);
}

void Left(void* data, wl_surface* /*surface*/, wl_output* output)
{
    std::erase(static_cast<WaylandWindow*>(data)->entered, output);
}

const wl_surface_listener kSurfaceListener{.enter = Entered, .leave = Left};

void FractionalScaleWanted(void* data, wp_fractional_scale_v1* /*scale*/, std::uint32_t scale)
{
    static_cast<WaylandWindow*>(data)->wantedScale =
        static_cast<std::int32_t>(std::clamp<std::uint32_t>(scale, ScaledView::kUnit, 8 * ScaledView::kUnit));
}

const wp_fractional_scale_v1_listener kFractionalScaleListener{.preferred_scale = FractionalScaleWanted};

// Tells the compositor how the buffers of `scale` are to be shown: at the
// canvas's size through the viewport, or as a whole scale.
void DeclareScale(WaylandWindow& window, std::int32_t scale)
{
    const PixelSurface& canvas = window.target.surface;
    if (window.viewport != nullptr) {
        if (scale == ScaledView::kUnit) {
            wp_viewport_set_destination(window.viewport, -1, -1);
        } else {
            wp_viewport_set_destination(window.viewport, canvas.Width(), canvas.Height());
        }
    } else {
        wl_surface_set_buffer_scale(window.surface, scale / ScaledView::kUnit);
    }
}

}  // namespace

void FollowScale(WaylandWindow& window)
{
    const Connection& connection = TheConnection();
    wl_surface_add_listener(window.surface, &kSurfaceListener, &window);
    if (connection.fractionalScales != nullptr && connection.viewporter != nullptr) {
        window.fractionalScale =
            wp_fractional_scale_manager_v1_get_fractional_scale(connection.fractionalScales, window.surface);
        wp_fractional_scale_v1_add_listener(window.fractionalScale, &kFractionalScaleListener, &window);
        window.viewport = wp_viewporter_get_viewport(connection.viewporter, window.surface);
    }
}

void StopFollowingScale(WaylandWindow& window)
{
    if (window.viewport != nullptr) {
        wp_viewport_destroy(window.viewport);
        window.viewport = nullptr;
    }
    if (window.fractionalScale != nullptr) {
        wp_fractional_scale_v1_destroy(window.fractionalScale);
        window.fractionalScale = nullptr;
    }
    window.entered.clear();
}

void ForgetBuffers(WaylandWindow& window)
{
    window.buffers.Reset();
    window.shownScale = 0;
}

void ReadyToDraw(WaylandWindow& window, wl_shm* shm)
{
    if (window.shownScale <= ScaledView::kUnit) {
        window.buffers.Writable(shm, window.target.surface);
    }
}

PixelSurface& Picture(WaylandWindow& window, wl_shm* shm)
{
    PixelSurface& canvas = window.target.surface;
    // Read each time: an output's scale may change while the surface
    // stays on it.
    if (window.fractionalScale == nullptr) {
        window.wantedScale = LargestOutputScale(window);
    }
    const std::int32_t wanted = window.wantedScale;
    if (wanted != window.shownScale) {
        // The canvas keeps its picture, which the animation draws on, as
        // it leaves the buffers; a new scale's buffers get the whole of it.
        window.buffers.Reset();
        if (wanted == ScaledView::kUnit) {
            window.scaled.Resize(0, 0);
            canvas.Changes().MarkAll();
        } else {
            window.view.Resize(canvas.Width(), canvas.Height(), wanted);
            window.scaled.SetLayout(PixelLayout::Xrgb);
            window.scaled.Resize(window.view.Width(), window.view.Height());
        }
        DeclareScale(window, wanted);
        window.shownScale = wanted;
    }
    if (wanted == ScaledView::kUnit) {
        return canvas;
    }
    window.buffers.Writable(shm, window.scaled);
    window.view.Enlarge(canvas, window.scaled);
    return window.scaled;
}

void Damage(WaylandWindow& window, const PixelRect& rect)
{
    const std::int32_t scale = window.shownScale;
    if (window.viewport == nullptr || scale <= ScaledView::kUnit) {
        wl_surface_damage_buffer(window.surface, rect.x, rect.y, rect.w, rect.h);
        return;
    }
    // The buffer's pixels whose edges lie on the window's own: every
    // scale / gcd(scale, unit) of them.
    const std::int32_t step = scale / std::gcd(scale, ScaledView::kUnit);
    const auto down = [step](std::int32_t at) { return at / step * step; };
    const auto up = [step](std::int32_t at, std::int32_t side) {
        return std::min((at + step - 1) / step * step, side);
    };
    const std::int32_t left = down(rect.x);
    const std::int32_t top = down(rect.y);
    wl_surface_damage_buffer(window.surface, left, top, up(rect.x + rect.w, window.scaled.Width()) - left,
                             up(rect.y + rect.h, window.scaled.Height()) - top);
}

}  // namespace platform::wayland
