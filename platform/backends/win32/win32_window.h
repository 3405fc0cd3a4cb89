// What the Win32 backend keeps of each form's window and of its session,
// which the contract's functions (win32_backend.cpp) and the window
// procedure (window_class.cpp) share.
#pragma once

#include "contract/backend.h"
#include "contract/placement.h"
#include "shared/backend_scaffold.h"
#include "shared/saver_pointer.h"

// Last: they include windows_api.h, whose macros would rename what the
// library's headers declare.
#include "dib_canvas.h"
#include "dpi.h"

namespace platform {

// Its frame is the outer rectangle as the system last reported it, in the
// pixels of 96 DPI that the form is designed in.
struct Win32Window : Window {
    HWND hwnd = nullptr;
    // The window's own device context (CS_OWNDC), kept for its life.
    HDC dc = nullptr;
    CanvasTarget target;
    DibCanvas canvas;
    TPlacement::TKind placement = TPlacement::TKind::Designed;
    // The DPI of the monitor it is on: its frame is kept at 96 DPI, its
    // window and its canvas's blocks at this.
    int dpi = kDesignedDpi;
    // Inside: the host window, which the preview is kept over rather than
    // in where overHost (preview.h). A preview shows the form at the
    // screen's size, shrunk, as the saver would show it.
    HWND host = nullptr;
    bool overHost = false;
    bool preview = false;
    // A screen saver's full screen, which input ends.
    bool endsOnInput = false;
    SaverPointer pointer;
    // Minimised when last presented: nothing was, and the window is shown
    // whole when it is restored (Wine keeps the picture from before).
    bool minimised = false;
    bool closed = false;
};

struct Win32Session {
    bool initialized = false;
    // What Open() was told.
    Program program;
    Win32Window* main = nullptr;
};

// The backend's state and windows, which the window procedure shares with
// the contract's functions.
using Win32Scaffold = BackendScaffold<Win32Window, Win32Session>;
using Win32State = Win32Scaffold::State;

inline Win32State& TheState()
{
    return Win32Scaffold::TheState();
}

}  // namespace platform
