// KWin as its users have it: headless, with its session bus; input through
// KDE's fake input, which counts against idleness as a device's would.
#include "compositor_desktop.h"

namespace desktoptest {

namespace {

class KwinDesktop final : public ShellDesktop {
public:
    explicit KwinDesktop(int outputs) : ShellDesktop(waylandtest::Compositor::Kind::Kwin, outputs) {}

    // Minimised and restored, as its task bar does, by KWin scripts.
    bool Hide(bool hidden) const override
    {
        return compositor_.Command(
            hidden ? "workspace.clientList().forEach(function (c) {"
                     " if (c.caption == 'Form1') c.minimized = true; });"
                   : "workspace.clientList().forEach(function (c) {"
                     " if (c.caption == 'Form1') { c.minimized = false; workspace.activeClient = c; }"
                     " });");
    }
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
