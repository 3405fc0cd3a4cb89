// A window held in memory (memory_window.h), for the backends that draw
// there.
#include "pixels/memory_window.h"

#include <algorithm>

namespace platform {

namespace {

TFrame Bounded(TFrame frame)
{
    frame.Width = std::clamp<std::int32_t>(frame.Width, 0, MemoryWindow::kMostSide);
    frame.Height = std::clamp<std::int32_t>(frame.Height, 0, MemoryWindow::kMostSide);
    return frame;
}

}  // namespace

MemoryWindow::MemoryWindow(const TFrame& created) : Window{Bounded(created)}
{
    target.surface.Resize(frame.Width, frame.Height);
}

bool MemoryWindow::Place(const TFrame& placed)
{
    // Bounded before the comparison, so asking again for a side past the limit is no resize: 40000
    // becomes 32768 both times, the surface keeps its pixels and the result is false. A mere move
    // still updates the frame.
    const TFrame next = Bounded(placed);
    const bool resized = next.Width != frame.Width || next.Height != frame.Height;
    frame = next;
    if (resized) {
        target.surface.Resize(frame.Width, frame.Height);
    }
    return resized;
}

}  // namespace platform
