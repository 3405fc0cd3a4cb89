// The canvas's pen and its lines (canvas.h), handed to the backend's
// DrawLine().
#include "library/canvas.h"

#include "contract/backend.h"

void TCanvas::MoveTo(std::int32_t X, std::int32_t Y)
{
    PenPos = TPoint{X, Y};
}

void TCanvas::LineTo(std::int32_t X, std::int32_t Y)
{
    const TPoint from = PenPos;
    PenPos = TPoint{X, Y};
    platform::DrawLine(target_, from, PenPos, pen_);
}
