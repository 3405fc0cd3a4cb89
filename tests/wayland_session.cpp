// What the tests' Wayland compositors share (wayland_session.h).
#include "wayland_session.h"

#include "scratch.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <thread>

namespace waylandtest {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// nobody, whom the compositors run as when the tests are root's.
constexpr uid_t kUser = 65534;

// LeakSanitizer's options for the program built with it: the third-party
// libraries' leaks of lsan.supp, where the compositor's user may read it;
// quoted, as the options are split at spaces.
const std::string& LeakSuppressions()
{
    // Built on the first call and kept for the process, so the suppressions file is copied once
    // however many programs Start() runs.
    static const std::string options =
        "suppressions=\"" + UsersCopy(PARTICULES_LSAN_SUPPRESSIONS, "lsan.supp", false) + "\":print_suppressions=0";
    return options;
}

}  // namespace

void Fail(const std::string& what)
{
    throw std::runtime_error(what);
}

Environment WlrootsEnvironment(int outputs, const Compositor* within)
{
    Environment environment{{"WLR_RENDERER", "pixman"}, {"WLR_LIBINPUT_NO_DEVICES", "1"}};
    if (within != nullptr) {
        // The nested compositor gets a runtime folder of its own, where the host's bare socket
        // name would not be found. The full path is used instead, so `within` must already have
        // been launched.
        environment.insert(environment.end(), {{"WLR_BACKENDS", "wayland"},
                                               {"WLR_WL_OUTPUTS", std::to_string(outputs)},
                                               {"WAYLAND_DISPLAY", within->SocketPath().string()}});
    } else {
        environment.insert(environment.end(),
                           {{"WLR_BACKENDS", "headless"}, {"WLR_HEADLESS_OUTPUTS", std::to_string(outputs)}});
    }
    return environment;
}

// Clips both edges before copying: on a 100-wide image, x = -10 with partWidth 50 gives left = 0
// and width = min(40, 100) - 0 = 40, not 50. A rectangle wholly outside gives a negative
// difference, which the outer max turns into 0.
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

Image ReadPng(const std::string& file)
{
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, file.c_str()) == 0) {
        return image;
    }
    // Set between the two libpng calls: PNG_IMAGE_SIZE depends on the format, and the loop below
    // relies on three bytes a pixel whatever the file holds.
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) == 0) {
        return image;
    }
    // The size is filled in only once decoding has succeeded, so a failed read returns 0 x 0 with
    // no pixels, which callers can test by the width.
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.reserve(rgb.size() / 3);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        // The bytes 0x33, 0x66, 0x99 become 0x336699, the form in which the tests write their
        // colours.
        image.pixels.push_back((std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2]);
    }
    return image;
}

std::string UsersCopy(const std::filesystem::path& from, const std::string& name, bool runs)
{
    const std::string copy = scratch::File(name);
    std::filesystem::copy_file(from, copy, std::filesystem::copy_options::overwrite_existing);
    // When root runs the tests, root owns the copy and nobody reaches it through the "others"
    // bits. These permissions replace those copied from the original.
    auto permissions = std::filesystem::perms::owner_all | std::filesystem::perms::others_read;
    if (runs) {
        permissions |= std::filesystem::perms::others_exec;
    }
    std::filesystem::permissions(copy, permissions);
    return std::filesystem::canonical(copy).string();
}

Compositor::Compositor()
    : runtime_(scratch::NewFile("wayland-runtime")), errors_(scratch::NewFile("compositor") + ".err")
{
    std::filesystem::create_directory(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    if (geteuid() == 0 && chown(runtime_.c_str(), kUser, kUser) != 0) {
        Fail("cannot give the runtime folder to nobody");
    }
}

Compositor::~Compositor()
{
    // The server must end before its folder is removed, as its socket lives there. Removal errors
    // are dropped because a destructor must not throw.
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
}

void Compositor::Launch(const std::vector<std::string>& argv, const Environment& environment, const std::string& socket,
                        const std::function<bool()>& ready)
{
    // name_ is still empty at this point, so Start() adds no client variables and the runtime
    // folder has to be given here.
    Environment own{{"XDG_RUNTIME_DIR", runtime_.string()}, {"HOME", runtime_.string()}};
    own.insert(own.end(), environment.begin(), environment.end());
    server_ = Start(argv, errors_, {}, own);
    const auto deadline = Clock::now() + 20s;
    for (;;) {
        // Set before ready() is called, so that ready() can already start clients or use
        // SocketPath(). It is cleared again after each failed try.
        name_ = socket;
        for (const auto& entry : std::filesystem::directory_iterator(runtime_)) {
            const std::string file = entry.path().filename().string();
            // The socket check passes over ordinary files with the same prefix, such as the lock
            // file wayland-0.lock beside wayland-0.
            if (socket.empty() && file.rfind("wayland-", 0) == 0 && entry.is_socket()) {
                name_ = file;
            }
        }
        if (!name_.empty() && std::filesystem::exists(runtime_ / name_) && (!ready || ready())) {
            return;
        }
        name_.clear();
        // Checked between tries only, so a slow ready() can stretch the wait past the deadline.
        if (server_->Wait(0ms) || Clock::now() > deadline) {
            Fail("the compositor did not start: " + scratch::Read(errors_));
        }
        std::this_thread::sleep_for(50ms);
    }
}

void Compositor::Stop()
{
    // Harmless when repeated: a derived class may call it early, and the destructor calls it
    // again.
    server_.reset();
}

void Compositor::TellClients(const std::string& variable, const std::string& value)
{
    clients_.emplace_back(variable, value);
}

Environment Compositor::ClientEnvironment() const
{
    Environment environment{
        {"XDG_RUNTIME_DIR", runtime_.string()}, {"HOME", runtime_.string()}, {"WAYLAND_DISPLAY", name_}};
    environment.insert(environment.end(), clients_.begin(), clients_.end());
    return environment;
}

std::unique_ptr<Process> Compositor::Start(std::vector<std::string> argv, const std::string& stderrPath,
                                           const std::string& display, const Environment& extra,
                                           const std::string& stdoutPath) const
{
    if (geteuid() == 0) {
        // The "--" keeps setpriv from taking the program's own options as its own. Only this
        // function's copy of argv changes.
        argv.insert(argv.begin(), {"setpriv", "--reuid", std::to_string(kUser), "--regid", std::to_string(kUser),
                                   "--clear-groups", "--"});
    }
    Environment environment = name_.empty() ? Environment{} : ClientEnvironment();
    environment.emplace_back("LSAN_OPTIONS", LeakSuppressions());
    // Last in the list, after the defaults, as when a test passes its own WAYLAND_DISPLAY.
    environment.insert(environment.end(), extra.begin(), extra.end());
    return std::make_unique<Process>(argv, display, stderrPath, stdoutPath, environment);
}

const std::string& Compositor::Program()
{
    // Copied once per test process and shared by all its compositors.
    static const std::string program = UsersCopy(PARTICULES_EXE, "particules-for-wayland", true);
    return program;
}

void Compositor::Kill()
{
    // SIGKILL leaves the compositor no chance to say goodbye to its clients. It must be running
    // under Launch(), not yet stopped; name_ is kept, so Name() still answers afterwards.
    server_->Signal(SIGKILL);
    server_->Wait(10s);
}

}  // namespace waylandtest
