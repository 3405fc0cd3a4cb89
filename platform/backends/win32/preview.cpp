// A screen-saver preview placed in, or under Wine over, its host
// (preview.h).
#include "preview.h"

namespace platform {

bool PreviewOverHost()
{
    // Wine says it is Wine by an export of its own.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

RECT HostClientArea(HWND host)
{
    RECT area{};
    GetClientRect(host, &area);
    POINT corner{0, 0};
    ClientToScreen(host, &corner);
    OffsetRect(&area, corner.x, corner.y);
    return area;
}

bool FollowHost(HWND preview, HWND host, const RECT& now)
{
    if (IsWindow(host) == 0) {
        return false;
    }
    const RECT area = HostClientArea(host);
    if (EqualRect(&now, &area) == 0) {
        SetWindowPos(preview, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return true;
}

}  // namespace platform
