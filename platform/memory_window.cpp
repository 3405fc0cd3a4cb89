/*
 * Keeps a window as a frame and a pixel surface of the same size, with negative widths and heights
 * raised to 0.
 */
#include "memory_window.h"

#include <algorithm>

namespace platform {

namespace {

TFrame NotNegative(TFrame frame)
{
    frame.Width = std::max<std::int32_t>(frame.Width, 0);
    frame.Height = std::max<std::int32_t>(frame.Height, 0);
    return frame;
}

}  // namespace

MemoryWindow::MemoryWindow(const TFrame& created) : Window{NotNegative(created)}
{
    target.surface.Resize(frame.Width, frame.Height);
}

bool MemoryWindow::Place(const TFrame& placed)
{
    const TFrame next = NotNegative(placed);
    // Resizing blackens the surface, so a frame that only moved must leave the drawing alone.
    const bool resized = next.Width != frame.Width || next.Height != frame.Height;
    frame = next;
    if (resized) {
        target.surface.Resize(frame.Width, frame.Height);
    }
    return resized;
}

}  // namespace platform
