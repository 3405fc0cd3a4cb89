// An X11 window's icon at every size (x11_icon.h).
#include "x11_icon.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace platform {

void SetX11Icon(SDL_Window* window, const TIcon& icon)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (icon.Size <= 0 || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // Each picture as its width, its height and its pixels; a property of
    // format 32 is an array of longs, whatever their width.
    std::vector<unsigned long> data;
    const auto add = [&](int size, const std::vector<std::uint32_t>& pixels) {
        data.push_back(static_cast<unsigned long>(size));
        data.push_back(static_cast<unsigned long>(size));
        data.insert(data.end(), pixels.begin(), pixels.end());
    };
    add(icon.Size, icon.Pixels);
    for (const TIcon::TOther& other : icon.OtherSizes) {
        add(other.Size, other.Pixels);
    }
    Display* display = info.info.x11.display;
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    XChangeProperty(display, info.info.x11.window, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    XFlush(display);
}

}  // namespace platform
