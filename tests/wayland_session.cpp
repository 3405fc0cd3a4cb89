// The private Wayland compositor of the tests (wayland_session.h).
#include "wayland_session.h"

#include "scratch.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace waylandtest {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// nobody, whom the compositors run as when the tests are root's.
constexpr uid_t kUser = 65534;

[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error(what);
}

void CollectViews(const nlohmann::json& node, std::vector<View>& views)
{
    if (node.contains("app_id") && node["app_id"].is_string()) {
        const nlohmann::json& rect = node["rect"];
        const nlohmann::json& client = node["window_rect"];
        View view;
        view.title = node.value("name", "");
        view.appId = node["app_id"].get<std::string>();
        view.pid = node.value("pid", 0);
        view.x = rect.value("x", 0) + client.value("x", 0);
        view.y = rect.value("y", 0) + client.value("y", 0);
        view.width = client.value("width", 0);
        view.height = client.value("height", 0);
        view.fullScreen = node.value("fullscreen_mode", 0) != 0;
        view.floating = node.value("type", "") == "floating_con";
        views.push_back(view);
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        if (node.contains(children)) {
            for (const nlohmann::json& child : node[children]) {
                CollectViews(child, views);
            }
        }
    }
}

// A PNG file as an image; empty when it cannot be read.
Image ReadPng(const std::string& file)
{
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, file.c_str()) == 0) {
        return image;
    }
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) {
        return image;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.reserve(rgb.size() / 3);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        image.pixels.push_back((std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2]);
    }
    return image;
}

// LeakSanitizer's options for the program built with it: the third-party
// libraries' leaks of lsan.supp, where the compositor's user may read it.
const std::string& LeakSuppressions()
{
    static const std::string options = [] {
        std::string copy = scratch::File("lsan.supp");
        std::filesystem::copy_file(PARTICULES_LSAN_SUPPRESSIONS, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(copy, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
        return "suppressions=" + copy + ":print_suppressions=0";
    }();
    return options;
}

// The helper that asks GNOME Shell and KWin (desktop_shell.py), where the
// compositor's user may read it.
const std::string& Shell()
{
    static const std::string shell = [] {
        std::string copy = scratch::File("desktop_shell.py");
        std::filesystem::copy_file(PARTICULES_DESKTOP_SHELL, copy);
        std::filesystem::permissions(copy, std::filesystem::perms::owner_all | std::filesystem::perms::others_read);
        return copy;
    }();
    return shell;
}

// The tests' KWin client (kwin_client.cpp), where the compositor's user
// may run it.
const std::string& KwinClient()
{
    static const std::string client = [] {
        std::string copy = scratch::File("kwin_client");
        std::filesystem::copy_file(PARTICULES_KWIN_CLIENT, copy);
        std::filesystem::permissions(copy, std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
        return std::filesystem::canonical(copy).string();
    }();
    return client;
}

const char* DesktopName(Compositor::Kind kind)
{
    return kind == Compositor::Kind::Gnome ? "gnome" : "kwin";
}

}  // namespace

Image Image::Part(int x, int y, int partWidth, int partHeight) const
{
    Image part;
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    part.width = std::max(std::min(x + partWidth, width) - left, 0);
    part.height = std::max(std::min(y + partHeight, height) - top, 0);
    part.pixels.reserve(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height));
    for (int row = top; row < top + part.height; ++row) {
        const auto start = pixels.begin() + (static_cast<std::ptrdiff_t>(row) * width) + left;
        part.pixels.insert(part.pixels.end(), start, start + part.width);
    }
    return part;
}

Compositor::Compositor(Kind kind, const std::string& swayConfig, int outputs, const std::string& kwinScale,
                       const Compositor* within)
    : kind_(kind)
{
    runtime_ = scratch::NewFile("wayland-runtime");
    std::filesystem::create_directory(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    if (geteuid() == 0 && chown(runtime_.c_str(), kUser, kUser) != 0) {
        Fail("cannot give the runtime folder to nobody");
    }
    errors_ = scratch::NewFile("compositor") + ".err";
    Environment environment{{"XDG_RUNTIME_DIR", runtime_.string()}, {"HOME", runtime_.string()}};
    Environment wlroots{{"WLR_RENDERER", "pixman"}, {"WLR_LIBINPUT_NO_DEVICES", "1"}};
    if (within != nullptr) {
        wlroots.insert(wlroots.end(), {{"WLR_BACKENDS", "wayland"},
                                       {"WLR_WL_OUTPUTS", std::to_string(outputs)},
                                       {"WAYLAND_DISPLAY", (within->runtime_ / within->name_).string()}});
    } else {
        wlroots.insert(wlroots.end(),
                       {{"WLR_BACKENDS", "headless"}, {"WLR_HEADLESS_OUTPUTS", std::to_string(outputs)}});
    }
    std::vector<std::string> argv;
    std::string socket;
    switch (kind) {
    case Kind::Sway: {
        const std::string config = scratch::NewFile("sway") + ".conf";
        std::ofstream(config) << swayConfig;
        std::filesystem::permissions(config, std::filesystem::perms::owner_all | std::filesystem::perms::others_read);
        environment.insert(environment.end(), wlroots.begin(), wlroots.end());
        argv = {"sway", "--config", config};
        break;
    }
    case Kind::Cage:
        // Cage ends with its one client: one that never ends keeps it for
        // the tests' own. Its outputs fail with wlroots' software renderer.
        environment.insert(environment.end(), wlroots.begin(), wlroots.end());
        std::erase_if(environment, [](const auto& variable) { return variable.first == "WLR_RENDERER"; });
        argv = {"cage", "--", "sleep", "infinity"};
        break;
    case Kind::Weston:
        socket = "wayland-weston";
        argv = {"weston", "--backend=headless-backend.so", "--socket=" + socket, "--idle-time=0", "--no-config"};
        break;
    case Kind::Gnome:
    case Kind::Kwin:
        StartBus();
        socket = kind == Kind::Gnome ? "wayland-gnome" : "wayland-kwin";
        argv = Desktop(environment);
        if (kind == Kind::Kwin && kwinScale != "1") {
            argv.insert(argv.end(), {"--scale", kwinScale});
        }
        for (int more = 1; more < outputs; ++more) {
            if (kind == Kind::Gnome) {
                argv.insert(argv.end(), {"--virtual-monitor", "1280x720"});
            } else {
                argv.insert(argv.end(), {"--output-count", std::to_string(outputs)});
                break;
            }
        }
        if (kind == Kind::Gnome) {
            StartSessionManager(environment);
        }
        break;
    }
    server_ = Start(argv, errors_, {}, environment);
    name_ = socket;
    const auto deadline = Clock::now() + 20s;
    for (;;) {
        for (const auto& entry : std::filesystem::directory_iterator(runtime_)) {
            const std::string file = entry.path().filename().string();
            if (socket.empty() && file.rfind("wayland-", 0) == 0 && entry.is_socket()) {
                name_ = file;
            } else if (file.rfind("sway-ipc.", 0) == 0 && entry.is_socket()) {
                ipc_ = entry.path().string();
            }
        }
        const bool listening = !name_.empty() && std::filesystem::exists(runtime_ / name_);
        if (listening && (kind != Kind::Sway || (!ipc_.empty() && Command("nop")))) {
            break;
        }
        if (server_->Wait(0ms) || Clock::now() > deadline) {
            Fail("the compositor did not start: " + scratch::Read(errors_));
        }
        std::this_thread::sleep_for(50ms);
    }
    if (kind == Kind::Gnome || kind == Kind::Kwin) {
        const std::string said = scratch::NewFile("desktop-shell") + ".err";
        if (Start({"/usr/bin/python3", Shell(), DesktopName(kind), "ready"}, said)->Wait(90s) !=
            std::optional<int>(0)) {
            Fail("the desktop did not start: " + scratch::Read(said) + scratch::Read(errors_));
        }
    }
}

// A session bus of the compositor's own, at a socket in its runtime
// folder.
void Compositor::StartBus()
{
    const std::filesystem::path socket = runtime_ / "bus";
    bus_ = "unix:path=" + socket.string();
    busDaemon_ = Start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + bus_},
                       scratch::NewFile("dbus") + ".err", {}, {{"XDG_RUNTIME_DIR", runtime_.string()}});
    const auto deadline = Clock::now() + 20s;
    while (!std::filesystem::exists(socket)) {
        if (busDaemon_->Wait(0ms) || Clock::now() > deadline) {
            Fail("the session bus did not start");
        }
        std::this_thread::sleep_for(20ms);
    }
}

// GNOME's session manager, as the session starts it, for a session of
// no programs of its own: none of its own session's, and no autostart
// entries.
void Compositor::StartSessionManager(const Environment& environment)
{
    const std::filesystem::path sessions = runtime_ / "share" / "gnome-session" / "sessions";
    std::filesystem::create_directories(sessions);
    std::ofstream(sessions / "tests.session") << "[GNOME Session]\nName=Tests\nRequiredComponents=\n";
    std::filesystem::create_directories(runtime_ / "autostart-none");
    Environment own = environment;
    own.emplace_back("XDG_CONFIG_DIRS", (runtime_ / "autostart-none").string());
    sessionManager_ = Start({"/usr/libexec/gnome-session-binary", "--builtin", "--session=tests"},
                            scratch::NewFile("gnome-session") + ".err", {}, own);
}

// GNOME Shell's or KWin's command line, and what it needs in its
// environment.
std::vector<std::string> Compositor::Desktop(Environment& environment) const
{
    environment.emplace_back("DBUS_SESSION_BUS_ADDRESS", bus_);
    if (kind_ == Kind::Gnome) {
        // A session mode of the user's, less the overview that a new
        // session opens on (it would show the windows shrunk).
        const std::filesystem::path modes = runtime_ / "share" / "gnome-shell" / "modes";
        std::filesystem::create_directories(modes);
        std::ofstream(modes / "tests.json") << R"({"parentMode": "user", "hasOverview": false})" << '\n';
        environment.insert(environment.end(),
                           {// The shell asks the system bus for the login manager, and will not
                            // start without a bus: the session bus has none, which it accepts.
                            {"DBUS_SYSTEM_BUS_ADDRESS", bus_},
                            {"XDG_DATA_DIRS", (runtime_ / "share").string() + ":/usr/share"}});
        return {"gnome-shell",  "--headless",        "--wayland", "--no-x11",
                "--mode=tests", "--virtual-monitor", "1280x720",  "--wayland-display=wayland-gnome"};
    }
    // Debian's kwin_wayland carries a file capability, so that a user
    // without it in its bounding set (nobody here) may not run it; a copy
    // carries none. KWin's screenshots are otherwise only for the
    // programs that its desktop entries allow.
    static const std::string kwin = [] {
        std::string copy = scratch::File("kwin_wayland");
        std::filesystem::copy_file("/usr/bin/kwin_wayland", copy);
        std::filesystem::permissions(copy, std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
        return copy;
    }();
    environment.emplace_back("KWIN_SCREENSHOT_NO_PERMISSION_CHECKS", "1");
    // Fake input is for the programs that a desktop entry allows.
    const std::filesystem::path applications = runtime_ / "share" / "applications";
    std::filesystem::create_directories(applications);
    std::ofstream(applications / "kwin-client.desktop")
        << "[Desktop Entry]\nType=Application\nName=Tests\nExec=" << KwinClient()
        << "\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n";
    environment.emplace_back("XDG_DATA_DIRS", (runtime_ / "share").string() + ":/usr/share");
    return {kwin,       "--virtual", "--no-global-shortcuts", "--socket", "wayland-kwin", "--width", "1280",
            "--height", "720"};
}

Compositor::~Compositor()
{
    // Cage's one client outlives it: it goes first.
    if (kind_ == Kind::Cage && server_) {
        const std::string pid = std::to_string(server_->Pid());
        std::istringstream children(scratch::Read("/proc/" + pid + "/task/" + pid + "/children"));
        for (int child = 0; children >> child;) {
            kill(child, SIGKILL);
        }
    }
    server_.reset();
    sessionManager_.reset();
    busDaemon_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
}

Environment Compositor::ClientEnvironment() const
{
    Environment environment{
        {"XDG_RUNTIME_DIR", runtime_.string()}, {"HOME", runtime_.string()}, {"WAYLAND_DISPLAY", name_}};
    if (!ipc_.empty()) {
        environment.emplace_back("SWAYSOCK", ipc_);
    }
    if (!bus_.empty()) {
        environment.emplace_back("DBUS_SESSION_BUS_ADDRESS", bus_);
    }
    return environment;
}

std::unique_ptr<Process> Compositor::Start(std::vector<std::string> argv, const std::string& stderrPath,
                                           const std::string& display, const Environment& extra,
                                           const std::string& stdoutPath) const
{
    if (geteuid() == 0) {
        argv.insert(argv.begin(), {"setpriv", "--reuid", std::to_string(kUser), "--regid", std::to_string(kUser),
                                   "--clear-groups", "--"});
    }
    Environment environment = name_.empty() ? Environment{} : ClientEnvironment();
    environment.emplace_back("LSAN_OPTIONS", LeakSuppressions());
    environment.insert(environment.end(), extra.begin(), extra.end());
    return std::make_unique<Process>(argv, display, stderrPath, stdoutPath, environment);
}

const std::string& Compositor::Program()
{
    static const std::string program = [] {
        std::string copy = scratch::File("particules-for-wayland");
        std::filesystem::copy_file(PARTICULES_EXE, copy);
        std::filesystem::permissions(copy, std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
        return copy;
    }();
    return program;
}

nlohmann::json Compositor::Ask(const std::vector<std::string>& arguments) const
{
    const std::string out = scratch::NewFile("swaymsg") + ".json";
    std::vector<std::string> argv{"swaymsg", "--raw"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::unique_ptr<Process> tool = Start(argv, "", {}, {}, out);
    if (tool->Wait(20s) != std::optional<int>(0)) {
        return nullptr;
    }
    return nlohmann::json::parse(scratch::Read(out), nullptr, false);
}

bool Compositor::Command(const std::string& command) const
{
    if (kind_ == Kind::Kwin) {
        const std::string script = scratch::NewFile("kwin-script") + ".js";
        {
            std::ofstream(script) << command;
        }
        std::filesystem::permissions(script, std::filesystem::perms::owner_all | std::filesystem::perms::others_read);
        const std::string said = script + ".err";
        const bool ran =
            Start({"/usr/bin/python3", Shell(), "kwin", "script", script}, said)->Wait(30s) == std::optional<int>(0);
        if (!ran) {
            std::fprintf(stderr, "the KWin script failed: %s", scratch::Read(said).c_str());
        }
        return ran;
    }
    const nlohmann::json reply = Ask({command});
    return reply.is_array() && !reply.empty() && reply[0].value("success", false);
}

std::vector<View> Compositor::Views() const
{
    std::vector<View> views;
    const nlohmann::json tree = Ask({"-t", "get_tree"});
    if (tree.is_object()) {
        CollectViews(tree, views);
    }
    return views;
}

std::optional<View> Compositor::FindView(const std::string& appId, std::chrono::milliseconds timeout) const
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        for (const View& view : Views()) {
            if (view.appId == appId && view.width > 0) {
                return view;
            }
        }
        if (Clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(100ms);
    }
}

std::vector<std::string> Compositor::Outputs() const
{
    std::vector<std::string> names;
    const nlohmann::json outputs = Ask({"-t", "get_outputs"});
    if (outputs.is_array()) {
        for (const nlohmann::json& output : outputs) {
            names.push_back(output.value("name", ""));
        }
    }
    return names;
}

Image Compositor::Capture(const std::string& output) const
{
    const std::string file = scratch::NewFile("grim") + ".png";
    std::vector<std::string> argv{"grim"};
    if (!output.empty()) {
        argv.insert(argv.end(), {"-o", output});
    }
    argv.emplace_back("-");
    if (Start(argv, "", {}, {}, file)->Wait(20s) != std::optional<int>(0)) {
        return {};
    }
    return ReadPng(file);
}

bool Compositor::Covered(std::uint32_t desktop) const
{
    const Image screen = Capture();
    return screen.width > 0 && std::find(screen.pixels.begin(), screen.pixels.end(), desktop) == screen.pixels.end();
}

bool Compositor::SendInput(const std::string& what) const
{
    const std::vector<std::string> argv =
        kind_ == Kind::Kwin ? std::vector<std::string>{KwinClient(), what}
                            : std::vector<std::string>{"/usr/bin/python3", Shell(), DesktopName(kind_), what};
    const std::string said = scratch::NewFile("input") + ".err";
    const bool given = Start(argv, said)->Wait(30s) == std::optional<int>(0);
    if (!given) {
        std::fprintf(stderr, "no %s: %s", what.c_str(), scratch::Read(said).c_str());
    }
    return given;
}

std::unique_ptr<Process> Compositor::StartKeyboard() const
{
    // KWin's seat has a keyboard of its own.
    if (kind_ != Kind::Gnome) {
        return nullptr;
    }
    return Start({"/usr/bin/python3", Shell(), DesktopName(kind_), "keyboard"}, scratch::NewFile("keyboard") + ".err");
}

bool Compositor::Lock() const
{
    const std::string said = scratch::NewFile("lock") + ".err";
    const bool locked =
        Start({"/usr/bin/python3", Shell(), DesktopName(kind_), "lock"}, said)->Wait(30s) == std::optional<int>(0);
    if (!locked) {
        std::fprintf(stderr, "not locked: %s", scratch::Read(said).c_str());
    }
    return locked;
}

std::unique_ptr<Process> Compositor::StartPlayer() const
{
    if (kind_ == Kind::Kwin) {
        return Start({KwinClient(), "inhibit"}, scratch::NewFile("player") + ".err");
    }
    return Start({"gnome-session-inhibit", "--inhibit", "idle", "--app-id", "player", "--inhibit-only"},
                 scratch::NewFile("player") + ".err");
}

std::optional<Compositor::Focused> Compositor::FocusedWindow(bool native) const
{
    static int captures = 0;
    // Where the compositor, which writes it, may write.
    const std::filesystem::path file = runtime_ / ("window-" + std::to_string(++captures) + ".png");
    const std::string said = scratch::NewFile("desktop-shell") + ".txt";
    std::vector<std::string> argv{"/usr/bin/python3", Shell(), DesktopName(kind_), "window", file.string()};
    if (native) {
        argv.emplace_back("native");
    }
    if (Start(argv, "", {}, {}, said)->Wait(30s) != std::optional<int>(0)) {
        return std::nullopt;
    }
    Focused focused;
    std::istringstream size(scratch::Read(said));
    size >> focused.outerWidth >> focused.outerHeight;
    focused.client = ReadPng(file.string());
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    if (!size || focused.client.width == 0) {
        return std::nullopt;
    }
    return focused;
}

void Compositor::Kill()
{
    server_->Signal(SIGKILL);
    server_->Wait(10s);
}

}  // namespace waylandtest
