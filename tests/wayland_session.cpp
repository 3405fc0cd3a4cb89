// The private Wayland compositor of the tests (wayland_session.h).
#include "wayland_session.h"

#include "scratch.h"

#include <png.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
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

std::string NewFile(const std::string& stem)
{
    static int files = 0;
    return scratch::File(stem + "-" + std::to_string(++files));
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

Compositor::Compositor(Kind kind, const std::string& swayConfig, int outputs) : kind_(kind)
{
    runtime_ = NewFile("wayland-runtime");
    std::filesystem::create_directory(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    if (geteuid() == 0 && chown(runtime_.c_str(), kUser, kUser) != 0) {
        Fail("cannot give the runtime folder to nobody");
    }
    errors_ = NewFile("compositor") + ".err";
    Environment environment{{"XDG_RUNTIME_DIR", runtime_.string()}, {"HOME", runtime_.string()}};
    std::vector<std::string> argv;
    if (kind == Kind::Sway) {
        const std::string config = NewFile("sway") + ".conf";
        std::ofstream(config) << swayConfig;
        std::filesystem::permissions(config, std::filesystem::perms::owner_all | std::filesystem::perms::others_read);
        environment.insert(environment.end(), {{"WLR_BACKENDS", "headless"},
                                               {"WLR_RENDERER", "pixman"},
                                               {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                               {"WLR_HEADLESS_OUTPUTS", std::to_string(outputs)}});
        argv = {"sway", "--config", config};
    } else {
        argv = {"weston", "--backend=headless-backend.so", "--socket=wayland-weston", "--idle-time=0", "--no-config"};
    }
    server_ = Start(argv, errors_, {}, environment);
    if (kind == Kind::Weston) {
        name_ = "wayland-weston";
    }
    const auto deadline = Clock::now() + 20s;
    for (;;) {
        for (const auto& entry : std::filesystem::directory_iterator(runtime_)) {
            const std::string file = entry.path().filename().string();
            if (kind == Kind::Sway && file.rfind("wayland-", 0) == 0 && entry.is_socket()) {
                name_ = file;
            } else if (file.rfind("sway-ipc.", 0) == 0 && entry.is_socket()) {
                ipc_ = entry.path().string();
            }
        }
        const bool socket = !name_.empty() && std::filesystem::exists(runtime_ / name_);
        if (socket && (kind == Kind::Weston || (!ipc_.empty() && Command("nop")))) {
            break;
        }
        if (server_->Wait(0ms) || Clock::now() > deadline) {
            Fail("the compositor did not start: " + scratch::Read(errors_));
        }
        std::this_thread::sleep_for(50ms);
    }
}

Compositor::~Compositor()
{
    server_.reset();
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
    const std::string out = NewFile("swaymsg") + ".json";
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
    Image image;
    const std::string file = NewFile("grim") + ".png";
    std::vector<std::string> argv{"grim"};
    if (!output.empty()) {
        argv.insert(argv.end(), {"-o", output});
    }
    argv.emplace_back("-");
    if (Start(argv, "", {}, {}, file)->Wait(20s) != std::optional<int>(0)) {
        return image;
    }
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

void Compositor::Kill()
{
    server_->Signal(SIGKILL);
    server_->Wait(10s);
}

}  // namespace waylandtest
