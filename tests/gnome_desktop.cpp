// GNOME Shell as its users have it: headless, with its session bus and session
// manager; input through its remote desktop.
#include "desktop_driver.h"
#include "wayland_session.h"

#include <optional>
#include <utility>

namespace desktoptest {

namespace {

class GnomeDesktop final : public DesktopDriver {
public:
    explicit GnomeDesktop(int outputs) : desktop_(waylandtest::Compositor::Kind::Gnome, "", outputs) {}

    std::unique_ptr<testprocess::Process> Start(const std::vector<std::string>& arguments, const std::string& errors,
                                                const Environment& extra) const override
    {
        std::vector<std::string> argv{waylandtest::Compositor::Program()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return desktop_.Start(argv, errors, {}, extra);
    }

    bool Send(const std::string& input) const override { return desktop_.SendInput(input); }

    // The focused window is the output's size.
    bool Covered() const override
    {
        const std::optional<waylandtest::Compositor::Focused> focused = desktop_.FocusedWindow();
        return focused && focused->outerWidth == 1280 && focused->outerHeight == 720;
    }

    std::unique_ptr<testprocess::Process> StartPlayer() const override { return desktop_.StartPlayer(); }
    // The remote desktop's, as a session's keyboard.
    std::unique_ptr<testprocess::Process> StartKeyboard() const override { return desktop_.StartKeyboard(); }

    // The focused window, as the compositor captures it.
    std::optional<ShownWindow> ProgramWindow() const override
    {
        std::optional<waylandtest::Compositor::Focused> focused = desktop_.FocusedWindow();
        if (!focused) {
            return std::nullopt;
        }
        return ShownWindow{focused->outerWidth, focused->outerHeight, focused->client.width, focused->client.height,
                           std::move(focused->client.pixels)};
    }

private:
    waylandtest::Compositor desktop_;
};

}  // namespace

std::unique_ptr<DesktopDriver> StartGnome()
{
    return std::make_unique<GnomeDesktop>(1);
}

std::unique_ptr<DesktopDriver> StartGnomeTwoMonitors()
{
    return std::make_unique<GnomeDesktop>(2);
}

}  // namespace desktoptest
