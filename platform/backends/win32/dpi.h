// The monitors' scales on Windows. The program is aware of each monitor's
// DPI (its manifest says so), so the system stretches nothing: a form's
// frame is kept in the 96-DPI pixels that it was designed in, its window
// made in the monitor's pixels, and its canvas shown in blocks of them
// (dib_canvas.h).
#pragma once

// Last: it includes windows_api.h, whose macros would rename what the
// library's headers declare.
#include "windows_api.h"

namespace platform {

// The DPI that a form's pixels are designed at.
constexpr int kDesignedDpi = 96;

// The DPI of the monitor that `window` is on, where the system tells one
// for a window (Windows 10 1607 and later), else the system's. Never
// fails: 96 where nothing says otherwise.
int WindowDpi(HWND window);
// The system's DPI, the primary monitor's at sign-in: where a window is
// placed before it exists. Never fails: 96 where nothing says otherwise.
int SystemDpi();

// `designed` pixels at 96 DPI in pixels at `dpi`, rounded to the nearest;
// and back, rounded down, so that a side shown at `dpi` fits in what the
// monitor gives.
inline int ToDevice(int designed, int dpi)
{
    return MulDiv(designed, dpi, kDesignedDpi);
}
inline int ToDesigned(int device, int dpi)
{
    return static_cast<int>(static_cast<long long>(device) * kDesignedDpi / dpi);
}

// `dpi` as a scale in 120ths, as the pixel code counts it (144 DPI: 180).
inline int ScaleOf(int dpi)
{
    return dpi * 120 / kDesignedDpi;
}

}  // namespace platform
