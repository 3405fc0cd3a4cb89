// A plain Win32 program, the yardstick of bench/wine_side_by_side.sh: the
// same animation stepped in memory (the headless backend) every 50 ms, and
// the whole frame copied to a 696 x 480 window with one SetDIBitsToDevice
// a tick, as the simplest program that shows it would. Its parts, for the
// floor of what showing the animation costs: `plain_win32 step` steps the
// animation and shows nothing, `plain_win32 clock` only keeps the 20 Hz
// clock and its message loop.
#include "animation_run.h"
#include "backends/headless/headless.h"
#include "main.h"

#include <cstdint>
#include <cstring>

// Last, built without the min and max macros and the rarely used parts:
// its macros would rename what the headers above declare.
#include <windows.h>

namespace {

constexpr int kWidth = 696;
constexpr int kHeight = 480;

// What a tick does: step the animation, show its frame.
bool stepping = true;
bool showing = true;

void Show(HWND window)
{
    const platform::PixelSurface& surface = platform::headless::Surface(Form1->WindowHandle());
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = surface.Width();
    info.bmiHeader.biHeight = -surface.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (HDC dc = GetDC(window); dc != nullptr) {
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(surface.Width()), static_cast<DWORD>(surface.Height()), 0, 0, 0,
                          static_cast<UINT>(surface.Height()), surface.Pixels(), &info, DIB_RGB_COLORS);
        ReleaseDC(window, dc);
    }
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (stepping) {
            animation::Step();
        }
        if (showing) {
            Show(window);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "whole";
    if (std::strcmp(mode, "whole") != 0 && std::strcmp(mode, "step") != 0 && std::strcmp(mode, "clock") != 0) {
        return 2;
    }
    stepping = std::strcmp(mode, "clock") != 0;
    showing = std::strcmp(mode, "whole") == 0;
    animation::Start();
    platform::headless::Resize(Form1->WindowHandle(), kWidth, kHeight);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "Plain";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "Plain", "Plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 261, 252, kWidth, kHeight,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr || SetTimer(window, 1, 50, nullptr) == 0) {
        return 1;
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        DispatchMessageA(&message);
    }
    animation::Stop();
    return 0;
}
