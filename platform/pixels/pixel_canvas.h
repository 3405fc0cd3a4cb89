// The canvas target of every backend, which all draw into memory
// (headless, SDL2, Wayland, Win32, web): a pixel surface that the backend
// shows, or that the caller reads.
#pragma once

#include "pixels/pixel_surface.h"

namespace platform {

struct CanvasTarget {
    PixelSurface surface;
};

// DrawLine() on a pixel surface, for the backends' definitions of it.
inline void DrawOnSurface(PixelSurface& surface, TPoint from, TPoint to, const TPen& pen)
{
    if (to.X == from.X && to.Y == from.Y) {
        surface.Dot(to.X, to.Y, pen.Width, pen.Color);
    } else {
        surface.Line(from, to, pen.Width, pen.Color);
    }
}

}  // namespace platform
