// KWin for the tests (kwin_desktop.h), and KWin as a desktop of the tables.
#include "kwin_desktop.h"

#include "compositor_desktop.h"
#include "scratch.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace waylandtest {

namespace {

using namespace std::chrono_literals;

// The tests' KWin client (kwin_client.cpp), where the compositor's user
// may run it.
const std::string& KwinClient()
{
    static const std::string client = UsersCopy(PARTICULES_KWIN_CLIENT, "kwin_client", true);
    return client;
}

// Debian's kwin_wayland carries a file capability, so that a user without
// it in its bounding set (nobody here) may not run it; a copy carries none.
const std::string& KwinCopy()
{
    static const std::string kwin = UsersCopy("/usr/bin/kwin_wayland", "kwin_wayland", true);
    return kwin;
}

}  // namespace

Kwin::Kwin(int outputs, const std::string& scale) : ShellCompositor("kwin")
{
    // Fake input is for the programs that a desktop entry allows.
    const std::filesystem::path applications = Runtime() / "share" / "applications";
    std::filesystem::create_directories(applications);
    std::ofstream(applications / "kwin-client.desktop")
        << "[Desktop Entry]\nType=Application\nName=Tests\nExec=" << KwinClient()
        << "\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n";
    const Environment environment{{"DBUS_SESSION_BUS_ADDRESS", Bus()},
                                  // Screenshots are otherwise only for the programs that
                                  // KWin's desktop entries allow.
                                  {"KWIN_SCREENSHOT_NO_PERMISSION_CHECKS", "1"},
                                  {"XDG_DATA_DIRS", (Runtime() / "share").string() + ":/usr/share"}};
    std::vector<std::string> argv{KwinCopy(), "--virtual",    "--no-global-shortcuts",
                                  "--socket", "wayland-kwin", "--width",
                                  "1280",     "--height",     "720"};
    if (scale != "1") {
        argv.insert(argv.end(), {"--scale", scale});
    }
    if (outputs > 1) {
        argv.insert(argv.end(), {"--output-count", std::to_string(outputs)});
    }
    Launch(argv, environment, "wayland-kwin");
    WaitForServices();
}

bool Kwin::Command(const std::string& script) const
{
    const std::string file = scratch::NewFile("kwin-script") + ".js";
    {
        std::ofstream(file) << script;
    }
    std::filesystem::permissions(file, std::filesystem::perms::owner_all | std::filesystem::perms::others_read);
    return RunShell({"script", file}, "the KWin script failed");
}

bool Kwin::SendInput(const std::string& what) const
{
    const std::string said = scratch::NewFile("input") + ".err";
    const bool given = Start({KwinClient(), what}, said)->Wait(30s) == std::optional<int>(0);
    if (!given) {
        std::fprintf(stderr, "no %s: %s", what.c_str(), scratch::Read(said).c_str());
    }
    return given;
}

std::unique_ptr<Process> Kwin::StartPlayer() const
{
    return Start({KwinClient(), "inhibit"}, scratch::NewFile("player") + ".err");
}

namespace {

// Runs kwin_client with `arguments`; true when it ended with status 0, else
// what it said goes to the test's log.
bool RunClient(const Kwin& kwin, const std::vector<std::string>& arguments)
{
    const std::string said = scratch::NewFile("kwin-client") + ".err";
    std::vector<std::string> argv{KwinClient()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const bool done = kwin.Start(argv, said)->Wait(30s) == std::optional<int>(0);
    if (!done) {
        std::fprintf(stderr, "kwin_client %s: %s", arguments.front().c_str(), scratch::Read(said).c_str());
    }
    return done;
}

}  // namespace

bool Kwin::SetScale(const std::string& factor) const
{
    return RunClient(*this, {"scale", factor});
}

bool Kwin::SwitchOff(int index) const
{
    return RunClient(*this, {"off", std::to_string(index)});
}

bool Kwin::Lock() const
{
    return RunShell({"lock"}, "not locked");
}

}  // namespace waylandtest

namespace desktoptest {

namespace {

class KwinDesktop final : public ShellDesktop<waylandtest::Kwin> {
public:
    explicit KwinDesktop(int outputs) : ShellDesktop(outputs) {}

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
