// The desktops that the tables run on (desktop_driver.h).
#include "desktop_driver.h"

#include "scratch.h"

#include <algorithm>

namespace desktoptest {

bool SaverShows(const testprocess::Process& program)
{
    const std::string pid = std::to_string(program.Pid());
    return !scratch::Read("/proc/" + pid + "/task/" + pid + "/children").empty();
}

bool DesktopEntry::Gives(const std::string& input) const
{
    return std::find(inputs.begin(), inputs.end(), input) != inputs.end();
}

const std::vector<DesktopEntry>& Desktops()
{
    // sway's wtype types keys only; GNOME's remote desktop has no touch
    // without a screen cast; X11's xdotool has none either.
    static const std::vector<DesktopEntry> desktops{
        {"X11", StartX11, {"key", "escape", "q", "click", "wheel", "move"}, true, TitleBar::Framed},
        {"X11TwoMonitors",
         StartX11TwoMonitors,
         {"key", "escape", "q", "click", "wheel", "move"},
         true,
         TitleBar::Framed},
        {"Sway", StartSway, {"key", "escape", "q"}, true, TitleBar::Outside, true},
        {"Gnome", StartGnome, {"key", "escape", "q", "click", "wheel", "move"}, false, TitleBar::Inside},
        {"Kwin", StartKwin, {"key", "escape", "q", "click", "wheel", "touch", "move"}, false, TitleBar::Outside, true},
    };
    return desktops;
}

}  // namespace desktoptest
