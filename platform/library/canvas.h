// The canvas that a form draws its client area with, in the colours and
// with the pen of contract/pen.h.
#pragma once

#include "contract/pen.h"

#include <cstdint>

namespace platform {
// The backend's drawing target behind a canvas (see backend.h).
struct CanvasTarget;
}  // namespace platform

class TCanvas {
public:
    explicit TCanvas(platform::CanvasTarget& target) : target_(target) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Moves the pen without drawing.
    void MoveTo(std::int32_t X, std::int32_t Y);
    // Draws a line from the pen's position to (X, Y) with the pen's width
    // and colour, and leaves the pen there. A zero-length line draws the
    // dot of a pen of that width: exactly the square of pixels with x from
    // X - (Width - 1) / 2 to X + Width / 2, and y likewise.
    void LineTo(std::int32_t X, std::int32_t Y);

    TPen* const Pen = &pen_;
    TPoint PenPos;

private:
    TPen pen_;
    platform::CanvasTarget& target_;
};
