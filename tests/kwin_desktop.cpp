// KWin as its users have it: headless, with its session bus; input through
// KDE's fake input, which counts against idleness as a device's would.
#include "desktop_driver.h"
#include "wayland_session.h"

#include <optional>
#include <utility>

namespace desktoptest {

namespace {

class KwinDesktop final : public DesktopDriver {
public:
    explicit KwinDesktop(int outputs) : desktop_(waylandtest::Compositor::Kind::Kwin, "", outputs) {}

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

    // Minimised and restored, as its task bar does, by KWin scripts.
    bool Hide(bool hidden) const override
    {
        return desktop_.Command(hidden
                                    ? "workspace.clientList().forEach(function (c) {"
                                      " if (c.caption == 'Form1') c.minimized = true; });"
                                    : "workspace.clientList().forEach(function (c) {"
                                      " if (c.caption == 'Form1') { c.minimized = false; workspace.activeClient = c; }"
                                      " });");
    }

private:
    waylandtest::Compositor desktop_;
};

}  // namespace

std::unique_ptr<DesktopDriver> StartKwin()
{
    return std::make_unique<KwinDesktop>(1);
}

std::unique_ptr<DesktopDriver> StartKwinTwoMonitors()
{
    return std::make_unique<KwinDesktop>(2);
}

}  // namespace desktoptest
