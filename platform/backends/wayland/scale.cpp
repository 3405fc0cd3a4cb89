// A window's scale on a HiDPI output (scale.h).
#include "scale.h"

#include <wayland-client.h>

#include <algorithm>
#include <numeric>

namespace platform::wayland {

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

void TakeWantedScale(WaylandWindow& window)
{
    const std::int32_t wanted = window.surface->scale.Wanted();
    if (wanted == window.shownScale) {
        return;
    }
    // The canvas keeps its picture, which the animation draws on, as it
    // leaves the buffers; a new scale's buffers get the whole of it.
    PixelSurface& canvas = window.target.surface;
    window.buffers.Reset();
    if (wanted == ScaledView::kUnit) {
        canvas.Changes().MarkAll();
    } else {
        window.view.Resize(canvas.Width(), canvas.Height(), wanted);
    }
    window.surface->scale.Declare(wanted, canvas.Width(), canvas.Height());
    window.shownScale = wanted;
}

wl_buffer* CommitPicture(WaylandWindow& window, wl_shm* shm, std::vector<PixelRect>& damage)
{
    PixelSurface& canvas = window.target.surface;
    if (window.shownScale == ScaledView::kUnit) {
        return window.buffers.Commit(shm, canvas, damage);
    }
    return window.buffers.CommitScaled(shm, canvas, window.view, damage);
}

void Damage(WaylandWindow& window, const PixelRect& rect)
{
    const std::int32_t scale = window.shownScale;
    wl_surface* surface = window.surface->WlSurface();
    if (scale <= ScaledView::kUnit) {
        wl_surface_damage_buffer(surface, rect.x, rect.y, rect.w, rect.h);
        return;
    }
    const PixelRect blocks = window.view.Blocks(rect);
    if (!window.surface->scale.ThroughViewport()) {
        wl_surface_damage_buffer(surface, blocks.x, blocks.y, blocks.w, blocks.h);
        return;
    }
    // The buffer's pixels whose edges lie on the window's own: every
    // scale / gcd(scale, unit) of them.
    const std::int32_t step = scale / std::gcd(scale, ScaledView::kUnit);
    const auto down = [step](std::int32_t at) { return at / step * step; };
    const auto up = [step](std::int32_t at, std::int32_t side) {
        return std::min((at + step - 1) / step * step, side);
    };
    const std::int32_t left = down(blocks.x);
    const std::int32_t top = down(blocks.y);
    wl_surface_damage_buffer(surface, left, top, up(blocks.x + blocks.w, window.view.Width()) - left,
                             up(blocks.y + blocks.h, window.view.Height()) - top);
}

}  // namespace platform::wayland
