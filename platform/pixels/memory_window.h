// A window that exists only in memory (headless, the page's canvas): its
// client area is its whole frame, a pixel surface with no border around
// it.
#pragma once

#include "contract/backend.h"
#include "pixels/pixel_canvas.h"

namespace platform {

struct MemoryWindow : Window {
    // Past this, a side is this (pixel_surface.h says why).
    static constexpr std::int32_t kMostSide = PixelSurface::kMostSide;

    // Sides below 0 count as 0 here as in the surface, and sides past
    // kMostSide as kMostSide, so that a form reads the size that is really
    // there.
    explicit MemoryWindow(const TFrame& created);

    // Takes the new frame; a new size makes a new black surface. True when
    // the size changed.
    bool Place(const TFrame& placed);

    CanvasTarget target;
};

}  // namespace platform
