// GNOME Shell for the tests, as its users have it: headless, with its
// session bus and session manager; input through its remote desktop, which
// also gives the seat a keyboard. gnome_desktop.cpp also holds its driver
// (desktop_driver.h).
#pragma once

#include "shell_compositor.h"

#include <memory>
#include <string>

namespace waylandtest {

class GnomeShell final : public ShellCompositor {
public:
    // Starts GNOME Shell with `outputs` virtual monitors of 1280 x 720, and
    // waits for its services; throws when it does not start.
    explicit GnomeShell(int outputs = 1);
    // Ends the shell before its session manager, and that before the bus.
    ~GnomeShell();
    GnomeShell(const GnomeShell&) = delete;
    GnomeShell& operator=(const GnomeShell&) = delete;

    // Input as a person gives it: "key" (an a), "escape", "q", "click",
    // "wheel" or "move" (past a saver's jitter); true when it was given.
    bool SendInput(const std::string& what) const;
    // Shows the workspace of `index` (0: the first), as the workspace
    // switcher does; true when the shell did.
    bool ShowWorkspace(int index) const;
    // A video player that inhibits idleness, through the session manager,
    // until the handle goes.
    std::unique_ptr<Process> StartPlayer() const;
    // A keyboard on the seat, as every session has one, until the handle
    // goes; once its first key, which is input, has been taken. Throws
    // when it does not come within 30 s.
    std::unique_ptr<Process> StartKeyboard() const;

private:
    void StartSessionManager(const Environment& environment);

    // It keeps the inhibitors.
    std::unique_ptr<Process> sessionManager_;
};

}  // namespace waylandtest
