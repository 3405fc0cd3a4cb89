// GNOME Shell as its users have it: headless, with its session bus and session
// manager; input through its remote desktop, which also gives the seat a
// keyboard.
#include "compositor_desktop.h"

namespace desktoptest {

namespace {

class GnomeDesktop final : public ShellDesktop {
public:
    explicit GnomeDesktop(int outputs) : ShellDesktop(waylandtest::Compositor::Kind::Gnome, outputs) {}

    std::unique_ptr<testprocess::Process> StartKeyboard() const override { return compositor_.StartKeyboard(); }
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
