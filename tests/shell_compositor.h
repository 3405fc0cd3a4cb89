// What GNOME Shell and KWin share in the tests (gnome_desktop.h,
// kwin_desktop.h): a session bus of their own, and services that answer
// the tests through desktop_shell.py: whether the desktop is up, its
// focused window and its lock.
#pragma once

#include "wayland_session.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace waylandtest {

class ShellCompositor : public Compositor {
public:
    // The focused window's outer size as the compositor has it (with a
    // title bar that the client draws, without one that the compositor
    // draws) and its client area's pixels; nullopt when there is no
    // focused window. `native`: KWin's capture at the output's own pixels,
    // its sizes theirs, not the desktop's.
    struct Focused {
        int outerWidth = 0;
        int outerHeight = 0;
        Image client;
    };
    std::optional<Focused> FocusedWindow(bool native = false) const;

protected:
    // Starts the session bus; `desktop` is desktop_shell.py's name for the
    // desktop ("gnome", "kwin"). Throws when the bus does not start.
    explicit ShellCompositor(std::string desktop);
    // Ends the compositor before its bus.
    ~ShellCompositor();

    // The bus's address, DBUS_SESSION_BUS_ADDRESS's value.
    const std::string& Bus() const { return bus_; }
    // Waits up to 90 s for desktop_shell.py to find the desktop's services
    // up; throws with what it and the compositor said otherwise.
    void WaitForServices() const;
    // desktop_shell.py on this desktop with `arguments`, as the
    // compositor's user.
    std::unique_ptr<Process> StartShell(const std::vector<std::string>& arguments, const std::string& stderrPath,
                                        const std::string& stdoutPath = {}) const;
    // StartShell() to its end; true when it succeeded, and otherwise what
    // it said on standard error after `failure`.
    bool RunShell(const std::vector<std::string>& arguments, const std::string& failure) const;

private:
    std::string desktop_;
    std::string bus_;
    std::unique_ptr<Process> busDaemon_;
};

}  // namespace waylandtest
