// The Win32 canvas in a DIB section, and its presenting (dib_canvas.h).
#include "dib_canvas.h"

#include "pixels/changed_tiles.h"

#include <algorithm>
#include <string>

#include "system_messages.h"

namespace platform {

DibCanvas::~DibCanvas()
{
    Free();
}

void DibCanvas::Free()
{
    if (memory_ != nullptr) {
        SelectObject(memory_, original_);
        DeleteDC(memory_);
        memory_ = nullptr;
    }
    if (bitmap_ != nullptr) {
        DeleteObject(bitmap_);
        bitmap_ = nullptr;
    }
    bits_ = nullptr;
}

void DibCanvas::MakeSection(int width, int height)
{
    // 32 bits a pixel, rows top to bottom with no gap: each pixel a DWORD
    // 0x00RRGGBB, the surface's XRGB layout. A new section is all zeros,
    // black.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    memory_ = bitmap_ != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
    if (bitmap_ == nullptr || memory_ == nullptr || bits == nullptr) {
        // Read before the frees, which may set it anew.
        const DWORD error = GetLastError();
        Free();
        windowWidth_ = -1;
        throw EPlatformError("cannot make the window's canvas of " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels: " + SystemMessage(error));
    }
    original_ = SelectObject(memory_, bitmap_);
    bits_ = static_cast<std::uint32_t*>(bits);
}

void DibCanvas::Fit(CanvasTarget& target, int canvasWidth, int canvasHeight, int windowWidth, int windowHeight,
                    int scale)
{
    PixelSurface& surface = target.surface;
    Shown shown = Shown::Itself;
    if (canvasWidth != windowWidth || canvasHeight != windowHeight) {
        shown = scale > ScaledView::kUnit ? Shown::Enlarged : Shown::Shrunk;
    }
    const bool newCanvas = canvasWidth != surface.Width() || canvasHeight != surface.Height() || shown != shown_;
    if (!newCanvas && windowWidth == windowWidth_ && windowHeight == windowHeight_ && scale == scale_) {
        return;
    }
    // Out of the old section before it goes: into memory of the surface's
    // own where it is shown shrunk or in blocks, else empty unless the
    // window has no area to show.
    const bool showing = windowWidth > 0 && windowHeight > 0;
    if (shown != Shown::Itself && newCanvas) {
        surface.Resize(canvasWidth, canvasHeight);
    } else if (shown == Shown::Itself) {
        surface.Resize(showing ? 0 : canvasWidth, showing ? 0 : canvasHeight);
    }
    picture_.Resize(0, 0);
    Free();
    shown_ = shown;
    scale_ = scale;
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    if (!showing) {
        return;
    }
    MakeSection(windowWidth, windowHeight);
    switch (shown) {
    case Shown::Itself:
        surface.Attach(bits_, windowWidth, windowHeight);
        break;
    case Shown::Shrunk:
        view_.Resize(canvasWidth, canvasHeight, windowWidth, windowHeight);
        break;
    case Shown::Enlarged:
        // The blocks' picture is the section's top-left part, in which it
        // fits: the canvas is the window's size at the scale, rounded down.
        picture_.SetLayout(PixelLayout::Xrgb);
        picture_.Attach(bits_, windowWidth, windowHeight);
        blocks_.Resize(canvasWidth, canvasHeight, scale);
        surface.Changes().MarkAll();
        break;
    }
}

void DibCanvas::PlaceAt(int x, int y)
{
    left_ = x;
    top_ = y;
}

void DibCanvas::Present(CanvasTarget& target, HDC dc)
{
    PixelSurface& surface = target.surface;
    if (memory_ == nullptr || dc == nullptr || !surface.Changed()) {
        return;
    }
    runs_.clear();
    switch (shown_) {
    case Shown::Itself:
        surface.TakeChanges([&](const PixelRect& r) { runs_.push_back(r); });
        JoinRuns(runs_);
        break;
    case Shown::Shrunk:
        view_.Shrink(surface, bits_, runs_);
        break;
    case Shown::Enlarged:
        blocks_.Enlarge(surface, picture_);
        picture_.TakeChanges([&](const PixelRect& r) { runs_.push_back(r); });
        JoinRuns(runs_);
        break;
    }
    for (const PixelRect& r : runs_) {
        BitBlt(dc, left_ + r.x, top_ + r.y, r.w, r.h, memory_, r.x, r.y, SRCCOPY);
    }
    // The next tick writes into the section: GDI must be done reading it.
    GdiFlush();
}

void DibCanvas::Paint(HDC dc, const RECT& area) const
{
    const RECT picture{left_, top_, left_ + std::max(windowWidth_, 0), top_ + std::max(windowHeight_, 0)};
    RECT shown{};
    if (memory_ == nullptr || IntersectRect(&shown, &area, &picture) == 0) {
        SetRectEmpty(&shown);
    }
    // Black around the picture: the bands above, below, left and right of
    // what it shows of `area`.
    if (IsRectEmpty(&shown) != 0) {
        FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return;
    }
    const RECT bands[] = {{area.left, area.top, area.right, shown.top},
                          {area.left, shown.bottom, area.right, area.bottom},
                          {area.left, shown.top, shown.left, shown.bottom},
                          {shown.right, shown.top, area.right, shown.bottom}};
    for (const RECT& band : bands) {
        if (IsRectEmpty(&band) == 0) {
            FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    }
    BitBlt(dc, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, memory_, shown.left - left_,
           shown.top - top_, SRCCOPY);
}

}  // namespace platform
