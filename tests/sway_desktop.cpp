// sway for the tests (sway_desktop.h), and sway as a desktop of the tables:
// headless, a desktop colour of its own that the animation never draws,
// wtype's virtual keyboard and a virtual pointer of the tests' own for
// input, swaylock.
#include "sway_desktop.h"

#include "compositor_desktop.h"
#include "scratch.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>

using namespace std::chrono_literals;

namespace waylandtest {

namespace {

// The tests' pointer tool, where sway's user may run it.
const std::string& VirtualPointer()
{
    // Copied at the first call only; StartPointer() and SwayDesktop::Send() then run the same
    // copy.
    static const std::string tool = UsersCopy(PARTICULES_VIRTUAL_POINTER, "virtual_pointer", true);
    return tool;
}

// Walks the tree depth first and appends to `views`, a parent before its children. Outputs,
// workspaces and plain containers have no app_id: they add nothing themselves but are still
// descended through.
void CollectViews(const nlohmann::json& node, std::vector<View>& views)
{
    // The type is tested too, since app_id is null for an X11 window and get<std::string>() would
    // throw on it.
    if (node.contains("app_id") && node["app_id"].is_string()) {
        const nlohmann::json& rect = node["rect"];
        const nlohmann::json& client = node["window_rect"];
        View view;
        view.title = node.value("name", "");
        view.appId = node["app_id"].get<std::string>();
        view.pid = node.value("pid", 0);
        // window_rect is relative to rect, so the two are added: a container at x 100 whose client
        // area starts 2 pixels in gives 102. The size is window_rect's alone, without sway's
        // borders.
        view.x = rect.value("x", 0) + client.value("x", 0);
        view.y = rect.value("y", 0) + client.value("y", 0);
        view.width = client.value("width", 0);
        view.height = client.value("height", 0);
        view.fullScreen = node.value("fullscreen_mode", 0) != 0;
        view.floating = node.value("type", "") == "floating_con";
        views.push_back(view);
    }
    // sway lists floating windows apart from tiled ones; with "nodes" alone, a window made
    // floating, as SwayDesktop's rule makes the program's, would never be found.
    for (const char* children : {"nodes", "floating_nodes"}) {
        if (node.contains(children)) {
            for (const nlohmann::json& child : node[children]) {
                CollectViews(child, views);
            }
        }
    }
}

}  // namespace

Sway::Sway(const std::string& config, int outputs, const Compositor* within)
{
    const std::string file = scratch::NewFile("sway") + ".conf";
    // The temporary stream closes at the end of this statement, so the whole configuration is on
    // disk before sway is launched.
    std::ofstream(file) << config;
    // Others may read it because sway can run as a user other than the tests' own.
    std::filesystem::permissions(file, std::filesystem::perms::owner_all | std::filesystem::perms::others_read);
    Environment environment = WlrootsEnvironment(outputs, within);
    Launch({"sway", "--config", file}, environment, {}, [this] { return Answers(); });
}

// Works in two stages: finds the socket by name in the runtime directory and keeps its path, so
// that later calls skip the search, then has sway run a command that does nothing. The file alone
// is not enough, as it can be there before sway answers.
bool Sway::Answers()
{
    if (ipc_.empty()) {
        for (const auto& entry : std::filesystem::directory_iterator(Runtime())) {
            // rfind from position 0 can match only at the start, so this is a prefix test.
            if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0 && entry.is_socket()) {
                ipc_ = entry.path().string();
                // Must come before Command() below: swaymsg finds sway through SWAYSOCK.
                TellClients("SWAYSOCK", ipc_);
            }
        }
    }
    return !ipc_.empty() && Command("nop");
}

// The reply goes through a scratch file that is read once swaymsg has ended. A failure gives null,
// and text that is not JSON a discarded value; neither is an array or an object, so callers test
// for the kind they expect before reading.
nlohmann::json Sway::Ask(const std::vector<std::string>& arguments) const
{
    const std::string out = scratch::NewFile("swaymsg") + ".json";
    std::vector<std::string> argv{"swaymsg", "--raw"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::unique_ptr<Process> tool = Start(argv, "", {}, {}, out);
    // No exit within 20 s leaves the optional empty, which differs from 0 just as a failing status
    // does.
    if (tool->Wait(20s) != std::optional<int>(0)) {
        return nullptr;
    }
    return nlohmann::json::parse(scratch::Read(out), nullptr, false);
}

// sway replies with an array holding a result for each command, and only the first is read: pass
// one command at a time. A failed Ask() counts as not accepted.
bool Sway::Command(const std::string& command) const
{
    const nlohmann::json reply = Ask({command});
    return reply.is_array() && !reply.empty() && reply[0].value("success", false);
}

// An empty list means either no windows or no usable reply.
std::vector<View> Sway::Views() const
{
    std::vector<View> views;
    const nlohmann::json tree = Ask({"-t", "get_tree"});
    if (tree.is_object()) {
        CollectViews(tree, views);
    }
    return views;
}

// Looks at the tree about every 100 ms. A view whose client area still has no width is passed
// over, so the one returned has a size to capture.
std::optional<View> Sway::FindView(const std::string& appId, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (const View& view : Views()) {
            if (view.appId == appId && view.width > 0) {
                return view;
            }
        }
        // Tested after the look, so that a timeout of 0 still looks once; ProgramWindow() relies
        // on this.
        if (std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(100ms);
    }
}

std::vector<std::string> Sway::Outputs() const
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

long Sway::Inputs(const std::string& type) const
{
    const nlohmann::json inputs = Ask({"-t", "get_inputs"});
    if (!inputs.is_array()) {
        return 0;
    }
    return std::count_if(inputs.begin(), inputs.end(),
                         [&type](const nlohmann::json& input) { return input.value("type", "") == type; });
}

std::unique_ptr<testprocess::Process> Sway::StartDevice(const std::vector<std::string>& argv,
                                                        const std::string& type) const
{
    // Counted before the device starts, as the seat may have others of this type: with 1 there
    // already, the wait is for 2.
    const long before = Inputs(type);
    const std::string errors = scratch::NewFile("sway-" + type + "-errors");
    std::unique_ptr<testprocess::Process> device = Start(argv, errors);
    for (const auto until = std::chrono::steady_clock::now() + 30s; Inputs(type) <= before;) {
        // Wait(0ms) holds a value once the tool has exited, so one that dies early fails here at
        // once, with its own error output, and not after 30 s.
        if (device->Wait(0ms) || std::chrono::steady_clock::now() > until) {
            Fail("no " + type + " on sway's seat: " + scratch::Read(errors));
        }
        std::this_thread::sleep_for(50ms);
    }
    return device;
}

std::unique_ptr<testprocess::Process> Sway::StartKeyboard() const
{
    // An hour's pause, with the keyboard made first, and no key.
    return StartDevice({"wtype", "-s", "3600000"}, "keyboard");
}

std::unique_ptr<testprocess::Process> Sway::StartPointer() const
{
    return StartDevice({VirtualPointer(), "hold"}, "pointer");
}

Image Sway::Capture(const std::string& output) const
{
    const std::string file = scratch::NewFile("grim") + ".png";
    std::vector<std::string> argv{"grim"};
    if (!output.empty()) {
        argv.insert(argv.end(), {"-o", output});
    }
    // Makes grim write the PNG to standard output, which Start() directs to `file`.
    argv.emplace_back("-");
    if (Start(argv, "", {}, {}, file)->Wait(20s) != std::optional<int>(0)) {
        return {};
    }
    return ReadPng(file);
}

bool Sway::Covered(std::uint32_t desktop) const
{
    const Image screen = Capture();
    // A failed capture has no pixels and would otherwise pass as covered.
    return screen.width > 0 && std::find(screen.pixels.begin(), screen.pixels.end(), desktop) == screen.pixels.end();
}

}  // namespace waylandtest

namespace desktoptest {

namespace {

// The same colour as in the configuration below; change both together, or Covered() would find no
// such pixel and hold even for a bare desktop.
constexpr std::uint32_t kDesktopColour = 0x336699;

class SwayDesktop final : public DesktopDriver {
public:
    // The designed window floating, as its size is the form's.
    // A pointer on the seat from the start, as a session has its mouse.
    explicit SwayDesktop(int outputs)
        : sway_(std::string("output * bg #336699 solid_color\n") + "for_window [app_id=\"" + PARTICULES_APP_ID +
                    "\"] floating enable\n",
                outputs),
          pointer_(sway_.StartPointer())
    {
    }

    std::unique_ptr<testprocess::Process> Start(const std::vector<std::string>& arguments, const std::string& errors,
                                                const Environment& extra) const override
    {
        return StartProgramOn(sway_, arguments, errors, extra);
    }

    // True when the tool ended with status 0 within 20 s; an unknown input starts nothing and
    // gives false.
    bool Send(const std::string& input) const override
    {
        // These names are the tool's own arguments and are handed on as they are.
        if (input == "click" || input == "wheel" || input == "move") {
            return sway_.Start({waylandtest::VirtualPointer(), input}, scratch::NewFile("desktop-input-errors"))
                       ->Wait(20s) == std::optional<int>(0);
        }
        if (input != "key" && input != "escape" && input != "q") {
            return false;
        }
        // The virtual keyboard must exist before its keys are sent: a
        // second's pause first.
        const std::string key = input == "key" ? "a" : input == "escape" ? "Escape" : "q";
        return sway_.Start({"wtype", "-s", "1000", "-k", key}, scratch::NewFile("desktop-input-errors"))->Wait(20s) ==
               std::optional<int>(0);
    }

    // No pixel of the desktop's colour shows.
    bool Covered() const override { return sway_.Covered(kDesktopColour); }

    double NotOfColour(std::uint32_t colour) const override { return ShareNotOf(sway_.Capture().pixels, colour); }

    std::unique_ptr<testprocess::Process> StartKeyboard() const override { return sway_.StartKeyboard(); }

    std::unique_ptr<testprocess::Process> StartLock() const override
    {
        // A colour other than kDesktopColour, so that the lock screen counts as covering the
        // desktop.
        return sway_.Start({"swaylock", "-c", "00ff00"}, scratch::NewFile("desktop-lock-errors"));
    }

    // sway's title bar is its own: the outer size is the client area.
    std::optional<ShownWindow> ProgramWindow() const override
    {
        // One look without waiting: a window not yet shown gives nullopt.
        const std::optional<waylandtest::View> view = sway_.FindView(PARTICULES_APP_ID, 0ms);
        if (!view) {
            return std::nullopt;
        }
        // Cut from a capture of the whole screen, so whatever lies over the window is in these
        // pixels too.
        waylandtest::Image client = sway_.Capture().Part(view->x, view->y, view->width, view->height);
        return ShownWindow{view->width, view->height, client.width, client.height, std::move(client.pixels)};
    }

    // Another workspace is shown, and the window's again.
    bool Hide(bool hidden) const override { return sway_.Command(hidden ? "workspace 2" : "workspace 1"); }

private:
    // Declared before pointer_, which is made from it and is destroyed first.
    waylandtest::Sway sway_;
    std::unique_ptr<testprocess::Process> pointer_;
};

}  // namespace

std::unique_ptr<DesktopDriver> StartSway()
{
    return std::make_unique<SwayDesktop>(1);
}

// Captures span both outputs, so Covered() holds only when neither monitor shows the desktop's
// colour.
std::unique_ptr<DesktopDriver> StartSwayTwoMonitors()
{
    return std::make_unique<SwayDesktop>(2);
}

}  // namespace desktoptest
