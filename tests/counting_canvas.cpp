// A definition of DrawLine() that counts, then draws as the pixel backends
// do. A program that has this file among its own sources uses it: the
// backends' own definition is a member of their library of its own
// (pixel_canvas.cpp), which the linker then never needs.
#include "counting_canvas.h"

#include "contract/backend.h"
#include "pixels/pixel_canvas.h"

namespace {
std::uint64_t lines = 0;
}

namespace platform {

void DrawLine(CanvasTarget& target, TPoint from, TPoint to, const TPen& pen)
{
    ++lines;
    DrawOnSurface(target.surface, from, to, pen);
}

}  // namespace platform

namespace counting {

std::uint64_t LinesDrawn()
{
    return lines;
}

}  // namespace counting
