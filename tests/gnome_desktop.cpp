// GNOME Shell for the tests (gnome_desktop.h), and GNOME Shell as a desktop
// of the tables.
#include "gnome_desktop.h"

#include "compositor_desktop.h"
#include "scratch.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace waylandtest {

using namespace std::chrono_literals;

namespace {

// The tests' shell extension (gnome_extension/).
constexpr const char* kExtension = "tests@particules.example.org";

}  // namespace

GnomeShell::GnomeShell(int outputs) : ShellCompositor("gnome")
{
    // A session mode of the user's, less the overview that a new session
    // opens on (it would show the windows shrunk), with the tests' own
    // extension.
    const std::filesystem::path shell = Runtime() / "share" / "gnome-shell";
    std::filesystem::create_directories(shell / "modes");
    std::ofstream(shell / "modes" / "tests.json")
        << R"({"parentMode": "user", "hasOverview": false, "enabledExtensions": [")" << kExtension << R"("]})" << '\n';
    const std::filesystem::path extension = shell / "extensions" / kExtension;
    std::filesystem::create_directories(extension);
    for (const char* file : {"metadata.json", "extension.js"}) {
        std::filesystem::copy_file(std::filesystem::path(PARTICULES_GNOME_EXTENSION) / file, extension / file,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(extension / file, std::filesystem::perms::owner_all |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
    }
    const Environment environment{{"DBUS_SESSION_BUS_ADDRESS", Bus()},
                                  // The shell asks the system bus for the login manager, and will not
                                  // start without a bus: the session bus has none, which it accepts.
                                  {"DBUS_SYSTEM_BUS_ADDRESS", Bus()},
                                  {"XDG_DATA_DIRS", (Runtime() / "share").string() + ":/usr/share"}};
    std::vector<std::string> argv{"gnome-shell",  "--headless",        "--wayland", "--no-x11",
                                  "--mode=tests", "--virtual-monitor", "1280x720",  "--wayland-display=wayland-gnome"};
    for (int more = 1; more < outputs; ++more) {
        argv.insert(argv.end(), {"--virtual-monitor", "1280x720"});
    }
    StartSessionManager(environment);
    Launch(argv, environment, "wayland-gnome");
    WaitForServices();
}

GnomeShell::~GnomeShell()
{
    Stop();
}

// GNOME's session manager, as the session starts it, for a session of no
// programs of its own: none of its own session's, and no autostart entries.
void GnomeShell::StartSessionManager(const Environment& environment)
{
    const std::filesystem::path sessions = Runtime() / "share" / "gnome-session" / "sessions";
    std::filesystem::create_directories(sessions);
    std::ofstream(sessions / "tests.session") << "[GNOME Session]\nName=Tests\nRequiredComponents=\n";
    std::filesystem::create_directories(Runtime() / "autostart-none");
    Environment own{{"XDG_RUNTIME_DIR", Runtime().string()}, {"HOME", Runtime().string()}};
    own.insert(own.end(), environment.begin(), environment.end());
    own.emplace_back("XDG_CONFIG_DIRS", (Runtime() / "autostart-none").string());
    sessionManager_ = Start({"/usr/libexec/gnome-session-binary", "--builtin", "--session=tests"},
                            scratch::NewFile("gnome-session") + ".err", {}, own);
}

bool GnomeShell::SendInput(const std::string& what) const
{
    return RunShell({what}, "no " + what);
}

bool GnomeShell::ShowWorkspace(int index) const
{
    return RunShell({"workspace", std::to_string(index)}, "no workspace " + std::to_string(index));
}

std::unique_ptr<Process> GnomeShell::StartPlayer() const
{
    return Start({"gnome-session-inhibit", "--inhibit", "idle", "--app-id", "player", "--inhibit-only"},
                 scratch::NewFile("player") + ".err");
}

std::unique_ptr<Process> GnomeShell::StartKeyboard() const
{
    const std::string said = scratch::NewFile("keyboard");
    std::unique_ptr<Process> keyboard = StartShell({"keyboard"}, said + ".err", said + ".out");
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (scratch::Read(said + ".out").find("ready") == std::string::npos) {
        if (keyboard->Wait(0ms) || std::chrono::steady_clock::now() > deadline) {
            Fail("no keyboard on the seat: " + scratch::Read(said + ".err"));
        }
        std::this_thread::sleep_for(50ms);
    }
    return keyboard;
}

}  // namespace waylandtest

namespace desktoptest {

namespace {

class GnomeDesktop final : public ShellDesktop<waylandtest::GnomeShell> {
public:
    explicit GnomeDesktop(int outputs) : ShellDesktop(outputs) {}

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
