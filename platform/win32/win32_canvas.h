// The Win32 canvas: a form's client area drawn on through GDI. The device
// context is taken at the first line drawn and given back, with the pen
// made for it, when the timer's tick that drew ends or the window goes, so
// that a tick makes one GetDC and one pen, not one per particle. A line
// drawn outside a tick, which the animation never draws, keeps them until
// the next tick's end.
#pragma once

#include "../backend.h"

#include <cstdint>

#include "windows_api.h"

namespace platform {

struct CanvasTarget {
    HWND hwnd = nullptr;
    HDC dc = nullptr;
    HGDIOBJ originalPen = nullptr;
    HPEN pen = nullptr;
    std::int32_t penWidth = 0;
    TColor penColour = 0;
};

// Gives back the device context and the pen, if held. Never fails.
void ReleaseCanvas(CanvasTarget& target);

}  // namespace platform
