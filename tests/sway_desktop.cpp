// sway as its users have it: headless, a desktop colour of its own that the
// animation never draws, wtype's virtual keyboard for input, swaylock.
#include "compositor_desktop.h"
#include "scratch.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>

using namespace std::chrono_literals;

namespace desktoptest {

namespace {

constexpr std::uint32_t kDesktopColour = 0x336699;

class SwayDesktop final : public DesktopDriver {
public:
    // The designed window floating, as its size is the form's.
    explicit SwayDesktop(int outputs)
        : sway_(waylandtest::Compositor::Kind::Sway,
                std::string("output * bg #336699 solid_color\n") + "for_window [app_id=\"" + PARTICULES_APP_ID +
                    "\"] floating enable\n",
                outputs)
    {
    }

    std::unique_ptr<testprocess::Process> Start(const std::vector<std::string>& arguments, const std::string& errors,
                                                const Environment& extra) const override
    {
        return StartProgramOn(sway_, arguments, errors, extra);
    }

    bool Send(const std::string& input) const override
    {
        if (input != "key" && input != "escape" && input != "q") {
            return false;
        }
        // The virtual keyboard must exist before its keys are sent: a
        // second's pause first.
        const std::string key = input == "key" ? "a" : input == "escape" ? "Escape" : "q";
        return sway_.Start({"wtype", "-s", "1000", "-k", key}, scratch::NewFile("desktop-input-errors"))->Wait(20s) ==
               std::optional<int>(0);
    }

    // No pixel of the desktop's colour shows.
    bool Covered() const override { return sway_.Covered(kDesktopColour); }

    double NotOfColour(std::uint32_t colour) const override { return ShareNotOf(sway_.Capture().pixels, colour); }

    std::unique_ptr<testprocess::Process> StartKeyboard() const override
    {
        // An hour's pause, with the keyboard made first, and no key.
        return sway_.Start({"wtype", "-s", "3600000"}, scratch::NewFile("desktop-keyboard-errors"));
    }

    std::unique_ptr<testprocess::Process> StartLock() const override
    {
        return sway_.Start({"swaylock", "-c", "00ff00"}, scratch::NewFile("desktop-lock-errors"));
    }

    // sway's title bar is its own: the outer size is the client area.
    std::optional<ShownWindow> ProgramWindow() const override
    {
        const std::optional<waylandtest::View> view = sway_.FindView(PARTICULES_APP_ID, 0ms);
        if (!view) {
            return std::nullopt;
        }
        waylandtest::Image client = sway_.Capture().Part(view->x, view->y, view->width, view->height);
        return ShownWindow{view->width, view->height, client.width, client.height, std::move(client.pixels)};
    }

    // Another workspace is shown, and the window's again.
    bool Hide(bool hidden) const override { return sway_.Command(hidden ? "workspace 2" : "workspace 1"); }

private:
    waylandtest::Compositor sway_;
};

}  // namespace

std::unique_ptr<DesktopDriver> StartSway()
{
    return std::make_unique<SwayDesktop>(1);
}

std::unique_ptr<DesktopDriver> StartSwayTwoMonitors()
{
    return std::make_unique<SwayDesktop>(2);
}

}  // namespace desktoptest
