// The monitors' scales on Windows (dpi.h).
#include "dpi.h"

namespace platform {

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// Looked up, not linked: older Windows have no such function, and the
// program would not start there.
GetDpiForWindowFunction GetDpiForWindowOrNull()
{
    static const auto function = [] {
        HMODULE user = GetModuleHandleA("user32.dll");
        FARPROC found = user != nullptr ? GetProcAddress(user, "GetDpiForWindow") : nullptr;
        return reinterpret_cast<GetDpiForWindowFunction>(  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
            reinterpret_cast<void*>(found));               // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    }();
    return function;
}

// Below 96 DPI, and past any monitor, the form is shown at its own
// pixels.
int Usable(int dpi)
{
    return dpi > kDesignedDpi && dpi <= kDesignedDpi * 8 ? dpi : kDesignedDpi;
}

}  // namespace

int SystemDpi()
{
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return kDesignedDpi;
    }
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return Usable(dpi);
}

int WindowDpi(HWND window)
{
    GetDpiForWindowFunction function = GetDpiForWindowOrNull();
    if (function == nullptr || window == nullptr) {
        return SystemDpi();
    }
    const auto dpi = static_cast<int>(function(window));
    return dpi > 0 ? Usable(dpi) : SystemDpi();
}

}  // namespace platform
