// What GNOME Shell and KWin share in the tests (shell_compositor.h).
#include "shell_compositor.h"

#include "scratch.h"

#include <cstdio>
#include <sstream>
#include <thread>
#include <utility>

namespace waylandtest {

namespace {

using namespace std::chrono_literals;

// desktop_shell.py, where the compositor's user may read it.
const std::string& Shell()
{
    // Made on the first call and kept for the life of the process, so every later script run uses
    // the same copy.
    static const std::string shell = UsersCopy(PARTICULES_DESKTOP_SHELL, "desktop_shell.py", false);
    return shell;
}

}  // namespace

ShellCompositor::ShellCompositor(std::string desktop) : desktop_(std::move(desktop))
{
    const std::filesystem::path socket = Runtime() / "bus";
    bus_ = "unix:path=" + socket.string();
    // With --nofork the daemon stays the process that Start() returned, so busDaemon_ can tell
    // whether it has exited.
    busDaemon_ = Start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus_},
                       scratch::NewFile("dbus") + ".err", {}, {{"XDG_RUNTIME_DIR", Runtime().string()}});
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!std::filesystem::exists(socket)) {
        // Wait(0ms) only polls: a daemon that exits early ends the loop at once instead of after
        // the full 20 s.
        if (busDaemon_->Wait(0ms) || std::chrono::steady_clock::now() > deadline) {
            Fail("the session bus did not start");
        }
        std::this_thread::sleep_for(20ms);
    }
    TellClients("DBUS_SESSION_BUS_ADDRESS", bus_);
}

ShellCompositor::~ShellCompositor()
{
    // This has to happen in the body: busDaemon_ is destroyed right after it, and the base class
    // only after that, too late to end the compositor first.
    Stop();
}

void ShellCompositor::WaitForServices() const
{
    const std::string said = scratch::NewFile("desktop-shell") + ".err";
    // Only an exit code of 0 passes; an empty result or another code fails alike.
    if (StartShell({"ready"}, said)->Wait(90s) != std::optional<int>(0)) {
        Fail("the desktop did not start: " + scratch::Read(said) + scratch::Read(Errors()));
    }
}

std::unique_ptr<Process> ShellCompositor::StartShell(const std::vector<std::string>& arguments,
                                                     const std::string& stderrPath, const std::string& stdoutPath) const
{
    std::vector<std::string> argv{"/usr/bin/python3", Shell(), desktop_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return Start(argv, stderrPath, {}, {}, stdoutPath);
}

bool ShellCompositor::RunShell(const std::vector<std::string>& arguments, const std::string& failure) const
{
    const std::string said = scratch::NewFile("desktop-shell") + ".err";
    const bool ran = StartShell(arguments, said)->Wait(30s) == std::optional<int>(0);
    if (!ran) {
        std::fprintf(stderr, "%s: %s", failure.c_str(), scratch::Read(said).c_str());
    }
    return ran;
}

std::optional<ShellCompositor::Focused> ShellCompositor::FocusedWindow(bool native) const
{
    // Shared by all compositors in the process, so that no two captures get the same number.
    static int captures = 0;
    // Where the compositor, which writes it, may write.
    const std::filesystem::path file = Runtime() / ("window-" + std::to_string(++captures) + ".png");
    const std::string said = scratch::NewFile("desktop-shell") + ".txt";
    std::vector<std::string> arguments{"window", file.string()};
    if (native) {
        arguments.emplace_back("native");
    }
    if (StartShell(arguments, "", said)->Wait(30s) != std::optional<int>(0)) {
        return std::nullopt;
    }
    Focused focused;
    std::istringstream size(scratch::Read(said));
    // The script prints the outer width and height as two integers; if either is missing, the
    // stream fails and the check below returns nullopt.
    size >> focused.outerWidth >> focused.outerHeight;
    focused.client = ReadPng(file.string());
    // Removed before the result is judged, so a rejected capture goes too; the error code keeps a
    // failed removal from throwing.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    if (!size || focused.client.width == 0) {
        return std::nullopt;
    }
    return focused;
}

}  // namespace waylandtest
