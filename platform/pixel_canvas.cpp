/*
 * Draws the pen's lines into the target's pixel surface, counting each LineTo() once.
 */
#include "pixel_canvas.h"
#include "canvas.h"

void TCanvas::MoveTo(std::int32_t X, std::int32_t Y)
{
    PenPos = TPoint{X, Y};
}

void TCanvas::LineTo(std::int32_t X, std::int32_t Y)
{
    const TPoint to{X, Y};
    ++target_.lines;
    if (to.X == PenPos.X && to.Y == PenPos.Y) {
        target_.surface.Dot(X, Y, pen_.Width, pen_.Color);
    } else {
        target_.surface.Line(PenPos, to, pen_.Width, pen_.Color);
    }
    // Moved last, since the comparison and the line's start need the old position.
    PenPos = to;
}
