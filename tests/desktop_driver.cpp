// The desktops that the tables run on (desktop_driver.h).
#include "desktop_driver.h"

#include "scratch.h"

#include <algorithm>
#include <sstream>

namespace desktoptest {

// Finds the program's child that runs with --saver as its one and only argument, by reading /proc.
// The children file lists the processes started by the thread named in its path, here the main
// thread, whose id equals the process id. No children, or none that match, gives nullopt.
std::optional<int> SaverPid(const testprocess::Process& program)
{
    const std::string pid = std::to_string(program.Pid());
    std::istringstream children(scratch::Read("/proc/" + pid + "/task/" + pid + "/children"));
    for (int child = 0; children >> child;) {
        const std::string arguments = scratch::Read("/proc/" + std::to_string(child) + "/cmdline");
        const std::size_t first = arguments.find('\0');
        // Arguments in cmdline each end in a NUL, so the text from the first NUL on is everything
        // after the program's name. The length 9 (two NULs and seven letters) is needed, since a
        // plain literal would end at its leading NUL. The npos check comes first because substr
        // would throw on it.
        if (first != std::string::npos && arguments.substr(first) == std::string("\0--saver\0", 9)) {
            return child;
        }
    }
    return std::nullopt;
}

// Judged by the process list alone; no pixels are read.
bool SaverShows(const testprocess::Process& program)
{
    return SaverPid(program).has_value();
}

// The share of pixels that differ from the colour, from 0 to 1: one differing pixel in four gives
// 0.25. An empty capture gives -1, which no real share can equal and which avoids dividing by
// zero.
double ShareNotOf(const std::vector<std::uint32_t>& pixels, std::uint32_t colour)
{
    if (pixels.empty()) {
        return -1;
    }
    const auto others = std::count_if(pixels.begin(), pixels.end(), [colour](std::uint32_t p) { return p != colour; });
    return static_cast<double>(others) / static_cast<double>(pixels.size());
}

bool DesktopEntry::Gives(const std::string& input) const
{
    return std::find(inputs.begin(), inputs.end(), input) != inputs.end();
}

// Built on the first call and kept until the program ends, so references to entries stay valid.
// Fields an entry leaves out keep their defaults.
const std::vector<DesktopEntry>& Desktops()
{
    // sway's wtype types keys only; GNOME's remote desktop has no touch
    // without a screen cast; X11's xdotool has none either.
    static const std::vector<DesktopEntry> desktops{
        {.name = "X11",
         .start = StartX11,
         .inputs = {"key", "escape", "q", "click", "wheel", "move"},
         .locks = true,
         .titleBar = TitleBar::Framed,
         .startTwoMonitors = StartX11TwoMonitors},
        {.name = "X11TwoMonitors",
         .start = StartX11TwoMonitors,
         .inputs = {"key", "escape", "q", "click", "wheel", "move"},
         .locks = true,
         .titleBar = TitleBar::Framed},
        {.name = "Sway",
         .start = StartSway,
         .inputs = {"key", "escape", "q", "click", "wheel", "move"},
         .locks = true,
         .hides = true,
         .startTwoMonitors = StartSwayTwoMonitors},
        {.name = "Gnome",
         .start = StartGnome,
         .inputs = {"key", "escape", "q", "click", "wheel", "move"},
         .titleBar = TitleBar::Inside,
         .plays = true,
         .startTwoMonitors = StartGnomeTwoMonitors},
        {.name = "Kwin",
         .start = StartKwin,
         .inputs = {"key", "escape", "q", "click", "wheel", "touch", "move"},
         .hides = true,
         .plays = true,
         .startTwoMonitors = StartKwinTwoMonitors},
    };
    return desktops;
}

}  // namespace desktoptest
