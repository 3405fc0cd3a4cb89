// The GDI canvas: the device context and pen kept for a tick, and
// DrawLine() through them (win32_canvas.h).
#include "win32_canvas.h"

namespace platform {

namespace {

HDC AcquireCanvas(CanvasTarget& target)
{
    // Without a device context (the system has none left) the tick draws
    // nothing, and the next one tries again.
    if (target.dc == nullptr) {
        target.dc = GetDC(target.hwnd);
        if (target.dc != nullptr) {
            target.originalPen = GetCurrentObject(target.dc, OBJ_PEN);
        }
    }
    return target.dc;
}

// False when the system has no pen left to give: the line is not drawn.
bool SelectPen(CanvasTarget& target, const TPen& pen)
{
    if (target.pen != nullptr && target.penWidth == pen.Width && target.penColour == pen.Color) {
        return true;
    }
    // TColor and COLORREF share a layout: red in the low byte.
    HPEN created = CreatePen(PS_SOLID, pen.Width, static_cast<COLORREF>(pen.Color) & 0x00FFFFFFu);
    if (created == nullptr) {
        return false;
    }
    SelectObject(target.dc, created);
    if (target.pen != nullptr) {
        DeleteObject(target.pen);
    }
    target.pen = created;
    target.penWidth = pen.Width;
    target.penColour = pen.Color;
    return true;
}

}  // namespace

void ReleaseCanvas(CanvasTarget& target)
{
    if (target.dc == nullptr) {
        return;
    }
    SelectObject(target.dc, target.originalPen);
    if (target.pen != nullptr) {
        DeleteObject(target.pen);
    }
    ReleaseDC(target.hwnd, target.dc);
    target.dc = nullptr;
    target.pen = nullptr;
    target.originalPen = nullptr;
}

void DrawLine(CanvasTarget& target, TPoint from, TPoint to, const TPen& pen)
{
    if (pen.Width <= 0) {
        return;
    }
    HDC dc = AcquireCanvas(target);
    if (dc == nullptr || !SelectPen(target, pen)) {
        return;
    }
    MoveToEx(dc, from.X, from.Y, nullptr);
    if (from.X == to.X && from.Y == to.Y && pen.Width == 1) {
        // GDI draws nothing for a zero-length line with a one-pixel pen, and
        // leaves out a line's last pixel: one pixel to the right draws the
        // dot, exactly one pixel.
        ::LineTo(dc, to.X + 1, to.Y);
        return;
    }
    ::LineTo(dc, to.X, to.Y);
}

}  // namespace platform
