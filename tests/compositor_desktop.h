// What the Wayland desktops' drivers share (desktop_driver.h): the program
// started as the compositor's user; and for GNOME Shell and KWin, whose
// services answer the tests, input, the focused window and a video player
// through them. Each desktop adds its own in its file.
#pragma once

#include "desktop_driver.h"
#include "shell_compositor.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace desktoptest {

// The program with `arguments` on `compositor`, as DesktopDriver::Start().
inline std::unique_ptr<testprocess::Process> StartProgramOn(const waylandtest::Compositor& compositor,
                                                            const std::vector<std::string>& arguments,
                                                            const std::string& errors, const Environment& extra)
{
    std::vector<std::string> argv{waylandtest::Compositor::Program()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return compositor.Start(argv, errors, {}, extra);
}

// GNOME Shell's or KWin's driver, on a `Shell` (gnome_desktop.h,
// kwin_desktop.h).
template <class Shell>
class ShellDesktop : public DesktopDriver {
public:
    explicit ShellDesktop(int outputs) : compositor_(outputs) {}

    std::unique_ptr<testprocess::Process> Start(const std::vector<std::string>& arguments, const std::string& errors,
                                                const Environment& extra) const override
    {
        return StartProgramOn(compositor_, arguments, errors, extra);
    }

    bool Send(const std::string& input) const override { return compositor_.SendInput(input); }

    // The focused window is the output's size.
    bool Covered() const override
    {
        const std::optional<waylandtest::ShellCompositor::Focused> focused = compositor_.FocusedWindow();
        return focused && focused->outerWidth == 1280 && focused->outerHeight == 720;
    }

    std::unique_ptr<testprocess::Process> StartPlayer() const override { return compositor_.StartPlayer(); }

    // The focused window, as the compositor captures it.
    std::optional<ShownWindow> ProgramWindow() const override
    {
        std::optional<waylandtest::ShellCompositor::Focused> focused = compositor_.FocusedWindow();
        if (!focused) {
            return std::nullopt;
        }
        return ShownWindow{focused->outerWidth, focused->outerHeight, focused->client.width, focused->client.height,
                           std::move(focused->client.pixels)};
    }

protected:
    Shell compositor_;
};

}  // namespace desktoptest
