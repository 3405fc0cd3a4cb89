// The Win32 canvas: the form's client area as the pixel surface that every
// pixel backend draws in (pixel_canvas.h), held in a DIB section so that
// GDI reads the very memory drawn in. After a tick each run of changed
// tiles goes to the window in one BitBlt, and an exposure copies back what
// it uncovered: the window shows what the surface holds, pixel for pixel.
#pragma once

#include "../backend.h"
#include "../pixel_canvas.h"

#include <vector>

#include "windows_api.h"

namespace platform {

class DibCanvas {
public:
    DibCanvas() = default;
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    // `target`'s surface becomes width x height, every pixel black, in a
    // new DIB section (in memory of its own where a side is 0, as for a
    // minimised window). Throws EPlatformError when the system cannot
    // make the section.
    void Resize(CanvasTarget& target, int width, int height);

    // Copies the runs of the surface changed since the last call to the
    // window's client area, one BitBlt a run. Never fails: without a
    // device context the changes wait for the next call.
    void Present(CanvasTarget& target, HWND window);

    // Copies `area` of the canvas to `dc`, as WM_PAINT asks. Never fails.
    void Paint(HDC dc, const RECT& area) const;

private:
    void Free();

    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ original_ = nullptr;
    // Scratch space kept between ticks, so that presenting allocates
    // nothing.
    std::vector<PixelRect> runs_;
};

}  // namespace platform
