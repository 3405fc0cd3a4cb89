// The Win32 canvas: the form's client area as the pixel surface that every
// pixel backend draws in (pixel_canvas.h), held in a DIB section so that
// GDI reads the very memory drawn in. After a tick each run of changed
// tiles goes to the window in one BitBlt, and an exposure copies back what
// it uncovered: the window shows what the surface holds, pixel for pixel.
// A canvas larger than its window (a screen saver's preview, drawn at the
// screen's size) is shown shrunk to fit (shrunk_view.h), and the DIB
// section holds the shrunk picture; on a monitor above 96 DPI the canvas is
// shown in blocks of the monitor's pixels (scaled_view.h), and the section
// holds that picture.
#pragma once

#include "contract/backend.h"
#include "pixels/pixel_canvas.h"
#include "pixels/scaled_view.h"
#include "pixels/shrunk_view.h"

#include <cstdint>
#include <vector>

#include "windows_api.h"

namespace platform {

class DibCanvas {
public:
    DibCanvas() = default;
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    // `target`'s surface becomes canvasWidth x canvasHeight, shown in a
    // window of windowWidth x windowHeight at `scale` (in 120ths): where
    // both are the same size the surface is the DIB section's memory, else
    // memory of its own that is shrunk into the section, or, at a scale
    // above 1, drawn into it in blocks from its top-left corner. A new
    // canvas size is a black surface; a new window size or scale alone
    // keeps the surface and shows it anew. Nothing when none changed.
    // Throws EPlatformError when the system cannot make the section.
    void Fit(CanvasTarget& target, int canvasWidth, int canvasHeight, int windowWidth, int windowHeight,
             int scale = ScaledView::kUnit);

    // Where in the window's client area the picture's top-left corner is;
    // the rest of the window is black. (0, 0) unless said. Never fails.
    void PlaceAt(int x, int y);

    // Copies the runs of the surface changed since the last call to the
    // window's client area through `dc`, the window's own device context,
    // one BitBlt a run. Never fails: without a device context the changes
    // wait for the next call.
    void Present(CanvasTarget& target, HDC dc);

    // Copies `area` of the window's picture to `dc`, as WM_PAINT asks,
    // black where the picture does not reach. Never fails.
    void Paint(HDC dc, const RECT& area) const;

private:
    void Free();
    // A black section of width x height, selected into a memory DC of its
    // own, its pixels in bits_. Throws EPlatformError, saying why, when
    // Windows has none to give; nothing is kept then.
    void MakeSection(int width, int height);

    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ original_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    int windowWidth_ = -1;
    int windowHeight_ = -1;
    int left_ = 0;
    int top_ = 0;
    enum class Shown : std::uint8_t { Itself, Shrunk, Enlarged };
    Shown shown_ = Shown::Itself;
    int scale_ = ScaledView::kUnit;
    ShrunkView view_;
    ScaledView blocks_;
    // Enlarged: the section's pixels.
    PixelSurface picture_;
    // Scratch space kept between ticks, so that presenting allocates
    // nothing.
    std::vector<PixelRect> runs_;
};

}  // namespace platform
