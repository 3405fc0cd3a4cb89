// DrawLine() for the pixel backends, alone in its file: a program that
// draws the same way with something more (the tests' counting canvas) links
// its own definition, and this one is then left out of the link.
#include "pixels/pixel_canvas.h"
#include "contract/backend.h"

namespace platform {

void DrawLine(CanvasTarget& target, TPoint from, TPoint to, const TPen& pen)
{
    DrawOnSurface(target.surface, from, to, pen);
}

}  // namespace platform
