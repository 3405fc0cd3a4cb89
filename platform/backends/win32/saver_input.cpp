// The input that ends a Windows screen saver (saver_input.h).
#include "saver_input.h"

namespace platform {

bool EndsTheScreenSaver(SaverPointer& pointer, UINT message, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        return true;
    case WM_MOUSEMOVE:
        return pointer.MovedTo(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    default:
        return false;
    }
}

}  // namespace platform
