// One desktop of those that the saver, the idle saver and full screen run
// on, as a driver: started as its users have it, it runs the program as
// its user, gives input through its own path, says whether the screen is
// covered, and puts up its lock screen. Each desktop is a driver in a file
// of its name (x11_desktop.cpp, sway_desktop.cpp, gnome_desktop.cpp,
// kwin_desktop.cpp) and an entry of Desktops(): the tables list the
// entries and never ask which desktop a row is. A new desktop is its
// driver and its entry.
#pragma once

#include "process.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace desktoptest {

// Waits up to `limit` for `shown` to say `wanted`; whether it did.
template <class Shown>
bool Until(Shown shown, bool wanted, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (shown() != wanted) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// The process id of the saver that the idle saver `program` shows now,
// its child run as "NAME --saver", from its start to its end, which the
// screen would tell too slowly; nullopt while there is none. Its other
// children are not savers: the libraries may run one a moment (libdbus
// forks to start a session bus where there is none).
std::optional<int> SaverPid(const testprocess::Process& program);

// Whether the idle saver `program` shows its saver now (SaverPid()).
bool SaverShows(const testprocess::Process& program);

// The share of `pixels` that are not `colour`; -1 where there are none.
double ShareNotOf(const std::vector<std::uint32_t>& pixels, std::uint32_t colour);

using Environment = std::vector<std::pair<std::string, std::string>>;

// The program's designed window as a desktop shows it: its outer size as
// the desktop has it, and its client area's width x height pixels as
// 0xRRGGBB, row by row.
struct ShownWindow {
    int outerWidth = 0;
    int outerHeight = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

class DesktopDriver {
public:
    virtual ~DesktopDriver() = default;

    // The program with `arguments`, as the desktop's user, its standard
    // error in `errors`, `extra` added to its environment.
    virtual std::unique_ptr<testprocess::Process> Start(const std::vector<std::string>& arguments,
                                                        const std::string& errors,
                                                        const Environment& extra = {}) const = 0;
    // Input as a person gives it, through the desktop's own input path: one
    // of its entry's `inputs`. True once it was given.
    virtual bool Send(const std::string& input) const = 0;
    // Whether something covers the whole screen, as a saver or a full
    // screen does.
    virtual bool Covered() const = 0;
    // The share of the screen's pixels that are not `colour` (0xRRGGBB),
    // in one capture of it all; -1 where it cannot be taken.
    virtual double NotOfColour(std::uint32_t /*colour*/) const { return -1; }
    // A keyboard on the seat, as every session has one, until the handle
    // goes; null where the seat has one of its own.
    virtual std::unique_ptr<testprocess::Process> StartKeyboard() const { return nullptr; }
    // The user's lock screen, in plain green (00ff00), until the handle goes
    // (which ends it as a crash would, and unlocks the seat); null where the
    // tests cannot put one up.
    virtual std::unique_ptr<testprocess::Process> StartLock() const { return nullptr; }
    // A video player that inhibits idleness until the handle goes (GNOME:
    // through its session manager; KWin: a window with an idle
    // inhibitor); null where the entry says it has none.
    virtual std::unique_ptr<testprocess::Process> StartPlayer() const { return nullptr; }
    // The program's designed window now; nullopt while there is none.
    virtual std::optional<ShownWindow> ProgramWindow() const = 0;
    // Hides the program's window as the desktop's users do, or shows it
    // again; false where the desktop cannot (its entry says).
    virtual bool Hide(bool /*hidden*/) const { return false; }
};

// Where a desktop draws the title bar of the designed window: outside the
// outer size that it gives the window (sway, KWin: the client area is the
// outer size), inside it (GNOME, where libdecor draws it in the window),
// or around the client area within the outer size (an X11 window
// manager's frame).
enum class TitleBar : std::uint8_t { Outside, Inside, Framed };

// What the tables know of a desktop before it starts.
struct DesktopEntry {
    const char* name;
    // Starts the desktop; throws when it does not start.
    std::unique_ptr<DesktopDriver> (*start)();
    // The inputs that its input path gives, of "key" (an a), "escape", "q",
    // "click", "wheel", "move" (past a saver's jitter) and "touch".
    std::vector<std::string> inputs;
    // Whether StartLock() puts up a lock that NotOfColour() can see.
    bool locks = false;
    TitleBar titleBar = TitleBar::Outside;
    // Whether Hide() hides the window, which then presents nothing that
    // the program's Wayland protocol log (WAYLAND_DEBUG) shows.
    bool hides = false;
    // Whether StartPlayer() gives a video player.
    bool plays = false;
    // The same desktop with two monitors side by side; null where the
    // entry is that already.
    std::unique_ptr<DesktopDriver> (*startTwoMonitors)() = nullptr;

    bool Gives(const std::string& input) const;
};

inline void PrintTo(const DesktopEntry& entry, std::ostream* out)
{
    *out << entry.name;
}

// Every desktop, as the tables list them.
const std::vector<DesktopEntry>& Desktops();

// The drivers.
std::unique_ptr<DesktopDriver> StartX11();
std::unique_ptr<DesktopDriver> StartX11TwoMonitors();
std::unique_ptr<DesktopDriver> StartSway();
std::unique_ptr<DesktopDriver> StartSwayTwoMonitors();
std::unique_ptr<DesktopDriver> StartGnome();
std::unique_ptr<DesktopDriver> StartGnomeTwoMonitors();
std::unique_ptr<DesktopDriver> StartKwin();
std::unique_ptr<DesktopDriver> StartKwinTwoMonitors();

}  // namespace desktoptest
