// A private X display for tests of real windows: Xvfb with openbox on it,
// started by the test and stopped with it, and the few Xlib look-ups that
// the tests make of the windows on it.
#pragma once

#include "process.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Xlib's own header stays out: its macros (None, Status, ...) collide with
// other libraries'.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own name for a display

namespace x11test {

// An X window id.
using XWindow = unsigned long;

// The client area's position on the screen, its size, and the frame
// extents that the window manager put around it.
struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    long left = 0;
    long right = 0;
    long top = 0;
    long bottom = 0;
};

using testprocess::Process;

class Session {
public:
    // The window manager on the display: none, openbox (a floating one, with
    // a title bar), or i3 (a tiling one, whose single window fills the
    // screen but for i3's own bar and title).
    enum class Manager : std::uint8_t { Bare, Openbox, I3 };

    // Two monitors of 1280 x 1024 side by side, as `screen`.
    static constexpr const char* kTwoMonitors = "1280x1024+1280x1024";

    // Starts Xvfb on a free display, its screen 1280 x 1024 (or `screen`,
    // "WIDTHxHEIGHT") at `depth` bits a pixel (24, or 16 for 5-6-5
    // colour), and openbox on it unless asked not to; for kTwoMonitors,
    // Xorg's dummy driver with two outputs, at 24 bits.
    explicit Session(bool windowManager = true, int depth = 24)
        : Session(windowManager ? Manager::Openbox : Manager::Bare, depth)
    {
    }
    explicit Session(Manager manager, int depth = 24, const std::string& screen = "1280x1024");
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string& Name() const { return name_; }

    // The top-level client window titled `title`, once one is mapped.
    std::optional<XWindow> FindWindow(const std::string& title, std::chrono::milliseconds timeout);
    Geometry GetGeometry(XWindow window);
    // The client area's pixels as 0xRRGGBB, row by row.
    std::vector<std::uint32_t> Capture(XWindow window, int& width, int& height);
    // Asks the window manager to close `window`, as its close button does.
    void RequestClose(XWindow window);
    // Asks the window manager to give the client area this size.
    void ResizeClient(XWindow window, int width, int height);
    // Minimises `window`, or shows it again.
    void Iconify(XWindow window);
    void Restore(XWindow window);
    // A plain window over the given part of the screen, which no window
    // manager frames, and its removal.
    XWindow Cover(int x, int y, int width, int height);
    void Uncover(XWindow cover);
    // Gives such a window another size, as its own program would.
    void ResizeCover(XWindow cover, int width, int height);

    // Moves the pointer to (x, y) on the screen, as a mouse does.
    void MovePointer(int x, int y);
    // Gives `window` the input focus, as a window manager or a launcher
    // does; the root's window is none's.
    void Focus(XWindow window);

    // The screen's root window.
    XWindow Root() const;
    // The window's title, empty when it has none.
    std::string Title(XWindow window);
    // The class of its WM_CLASS, which docs match to a desktop entry's
    // StartupWMClass; empty when it has none.
    std::string WindowClass(XWindow window);
    // The sizes of the pictures in its _NET_WM_ICON, in their order.
    std::vector<int> IconSizes(XWindow window);

    // Kills the X server, as a crash would. The session's own connection
    // is abandoned, not closed.
    void KillServer();
    // Freezes the X server (SIGSTOP): it keeps its connections and answers
    // none, as a hung one does, until Thaw().
    void Freeze();
    void Thaw();

private:
    std::string name_;
    std::optional<Process> server_;
    std::optional<Process> manager_;
    _XDisplay* display_ = nullptr;
};

}  // namespace x11test
