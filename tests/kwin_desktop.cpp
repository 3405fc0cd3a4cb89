// KWin as its users have it: headless, with its session bus; input through
// KDE's fake input, which counts against idleness as a device's would.
#include "desktop_driver.h"
#include "wayland_session.h"

#include <optional>

namespace desktoptest {

namespace {

class KwinDesktop final : public DesktopDriver {
public:
    KwinDesktop() : desktop_(waylandtest::Compositor::Kind::Kwin) {}

    std::unique_ptr<testprocess::Process> Start(const std::vector<std::string>& arguments,
                                                const std::string& errors) const override
    {
        std::vector<std::string> argv{waylandtest::Compositor::Program()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return desktop_.Start(argv, errors);
    }

    bool Send(const std::string& input) const override { return desktop_.SendInput(input); }

    // The focused window is the output's size.
    bool Covered() const override
    {
        const std::optional<waylandtest::Compositor::Focused> focused = desktop_.FocusedWindow();
        return focused && focused->outerWidth == 1280 && focused->outerHeight == 720;
    }

private:
    waylandtest::Compositor desktop_;
};

}  // namespace

std::unique_ptr<DesktopDriver> StartKwin()
{
    return std::make_unique<KwinDesktop>();
}

}  // namespace desktoptest
