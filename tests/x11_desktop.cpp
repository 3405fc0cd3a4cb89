// X11 as its users have it: Xvfb with openbox, or Xorg's dummy driver with
// two monitors side by side; xdotool's input; i3lock.
#include "desktop_driver.h"
#include "scratch.h"
#include "x11_session.h"

#include <chrono>
#include <optional>

using namespace std::chrono_literals;

namespace desktoptest {

namespace {

// Drives a desktop test on a private X display that lives as long as the object. The session
// member starts the X server and openbox first, and every program launched later is pointed at
// that display by the session's name. Input goes through a short-lived xdotool process, while what
// the screen shows is read back over the session's own Xlib connection.
class X11Desktop final : public DesktopDriver {
public:
    explicit X11Desktop(const std::string& screen) : session_(x11test::Session::Manager::Openbox, 24, screen) {}

    std::unique_ptr<testprocess::Process> Start(const std::vector<std::string>& arguments, const std::string& errors,
                                                const Environment& extra) const override
    {
        std::vector<std::string> argv{PARTICULES_EXE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return std::make_unique<testprocess::Process>(argv, session_.Name(), errors, "", extra);
    }

    bool Send(const std::string& input) const override
    {
        std::vector<std::string> argv{"xdotool"};
        if (input == "key" || input == "escape" || input == "q") {
            argv.insert(argv.end(), {"key", input == "key" ? "a" : input == "escape" ? "Escape" : "q"});
        } else if (input == "click" || input == "wheel") {
            // X11's wheel is buttons 4 and 5.
            argv.insert(argv.end(), {"click", input == "click" ? "1" : "4"});
        } else if (input == "move") {
            argv.insert(argv.end(), {"mousemove_relative", "--", "100", "60"});
        } else {
            // An unknown input name is refused before any process starts.
            return false;
        }
        // Only exit status 0 within 20 seconds counts as sent.
        return testprocess::Process(argv, session_.Name(), scratch::NewFile("desktop-input-errors")).Wait(20s) ==
               std::optional<int>(0);
    }

    // A window titled Form1 is mapped.
    bool Covered() const override { return session_.FindWindow("Form1", 0ms).has_value(); }

    double NotOfColour(std::uint32_t colour) const override
    {
        int width = 0;
        int height = 0;
        // Capturing the root takes in the whole screen, with the windows on it, as 0xRRGGBB
        // pixels.
        return ShareNotOf(session_.Capture(session_.Root(), width, height), colour);
    }

    std::unique_ptr<testprocess::Process> StartLock() const override
    {
        // In the foreground, to be ended with its handle.
        return std::make_unique<testprocess::Process>(std::vector<std::string>{"i3lock", "-n", "-c", "00ff00"},
                                                      session_.Name(), scratch::NewFile("desktop-lock-errors"));
    }

    // The outer size with the window manager's frame.
    std::optional<ShownWindow> ProgramWindow() const override
    {
        // With a zero timeout the window tree is still walked once, so this looks at the present
        // state instead of waiting.
        const std::optional<x11test::XWindow> window = session_.FindWindow("Form1", 0ms);
        if (!window) {
            return std::nullopt;
        }
        const x11test::Geometry g = session_.GetGeometry(*window);
        ShownWindow shown;
        // Capture sets the width and height too; if the image cannot be had, both are 0 and the
        // pixels empty.
        shown.pixels = session_.Capture(*window, shown.width, shown.height);
        // A client 800 wide with borders of 1 on each side gives 802; without published frame
        // extents the sum is the client's own size.
        shown.outerWidth = static_cast<int>(g.width + g.left + g.right);
        shown.outerHeight = static_cast<int>(g.height + g.top + g.bottom);
        return shown;
    }

private:
    // Mutable because the const overrides call session look-ups that are not const.
    mutable x11test::Session session_;
};

}  // namespace

std::unique_ptr<DesktopDriver> StartX11()
{
    // The session appends the depth, so Xvfb is given "1280x1024x24".
    return std::make_unique<X11Desktop>("1280x1024");
}

std::unique_ptr<DesktopDriver> StartX11TwoMonitors()
{
    // The session compares this string to choose Xorg over Xvfb, and the depth is then not passed
    // on.
    return std::make_unique<X11Desktop>(x11test::Session::kTwoMonitors);
}

}  // namespace desktoptest
