// One desktop for the tests that take the same steps on each
// (desktop_session.h).
#include "desktop_session.h"

#include "scratch.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>

using namespace std::chrono_literals;

namespace desktoptest {

namespace {

// sway's background: a colour that the animation never draws.
constexpr char kSwayDesktop[] = "output * bg #336699 solid_color\n";
// The same colour as in kSwayDesktop, as a number: Covered() looks for it in the captured pixels,
// so the two must change together.
constexpr std::uint32_t kSwayDesktopColour = 0x336699;

// X11 leaves the switch and throws, as does a value outside the enum, so a caller must have ruled
// X11 out first.
waylandtest::Compositor::Kind CompositorKind(Kind kind)
{
    switch (kind) {
    case Kind::Sway:
        return waylandtest::Compositor::Kind::Sway;
    case Kind::Gnome:
        return waylandtest::Compositor::Kind::Gnome;
    case Kind::Kwin:
        return waylandtest::Compositor::Kind::Kwin;
    case Kind::X11:
        break;
    }
    throw std::logic_error("X11 is no compositor");
}

}  // namespace

// Reads the kernel's list of the children of the program's main thread: text there means a child
// is running, whatever that child is, and an empty list means none.
bool SaverShows(const testprocess::Process& program)
{
    const std::string pid = std::to_string(program.Pid());
    return !scratch::Read("/proc/" + pid + "/task/" + pid + "/children").empty();
}

void PrintTo(Kind kind, std::ostream* out)
{
    *out << (kind == Kind::X11 ? "X11" : kind == Kind::Sway ? "Sway" : kind == Kind::Gnome ? "Gnome" : "Kwin");
}

// Sets just one of x11_ and wayland_, for the object's whole life. The other methods choose their
// path by x11_ being null and then use wayland_ unchecked.
Desktop::Desktop(Kind kind) : kind_(kind)
{
    if (kind == Kind::X11) {
        x11_ = std::make_unique<x11test::Session>();
    } else {
        wayland_ =
            std::make_unique<waylandtest::Compositor>(CompositorKind(kind), kind == Kind::Sway ? kSwayDesktop : "");
    }
}

std::unique_ptr<testprocess::Process> Desktop::Start(const std::vector<std::string>& arguments,
                                                     const std::string& errors) const
{
    if (x11_ != nullptr) {
        std::vector<std::string> argv{PARTICULES_EXE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return std::make_unique<testprocess::Process>(argv, x11_->Name(), errors);
    }
    std::vector<std::string> argv{waylandtest::Compositor::Program()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return wayland_->Start(argv, errors);
}

// An input that the X11 or sway branch does not know returns false before any tool is started.
bool Desktop::Send(const std::string& input) const
{
    if (x11_ != nullptr) {
        std::vector<std::string> argv{"xdotool"};
        if (input == "key" || input == "escape" || input == "q") {
            argv.insert(argv.end(), {"key", input == "key" ? "a" : input == "escape" ? "Escape" : "q"});
        } else if (input == "click" || input == "wheel") {
            // X11's wheel is buttons 4 and 5.
            argv.insert(argv.end(), {"click", input == "click" ? "1" : "4"});
        } else if (input == "move") {
            argv.insert(argv.end(), {"mousemove_relative", "--", "100", "60"});
        } else {
            return false;
        }
        // Wait() gives no status when the time runs out, so a tool that hangs compares unequal to
        // 0 just as one that fails does.
        return testprocess::Process(argv, x11_->Name(), scratch::NewFile("desktop-input-errors")).Wait(20s) ==
               std::optional<int>(0);
    }
    if (kind_ == Kind::Sway) {
        if (input != "key" && input != "escape" && input != "q") {
            return false;
        }
        // The virtual keyboard must exist before its keys are sent: a
        // second's pause first.
        const std::string key = input == "key" ? "a" : input == "escape" ? "Escape" : "q";
        // wtype takes its arguments in order, so the pause (in milliseconds) has to stand before
        // the key. The temporary process lives until the whole expression is done, Wait()
        // included.
        return wayland_->Start({"wtype", "-s", "1000", "-k", key}, scratch::NewFile("desktop-input-errors"))
                   ->Wait(20s) == std::optional<int>(0);
    }
    return wayland_->SendInput(input);
}

bool Desktop::Covered() const
{
    if (x11_ != nullptr) {
        return x11_->FindWindow("Form1", 0ms).has_value();
    }
    if (kind_ == Kind::Sway) {
        return wayland_->Covered(kSwayDesktopColour);
    }
    // With no focused window this is false. The size must match the one output exactly: a focused
    // window of 696 x 480 does not count as covering it.
    const std::optional<waylandtest::Compositor::Focused> focused = wayland_->FocusedWindow();
    return focused && focused->outerWidth == 1280 && focused->outerHeight == 720;
}

// Under a lock of the given colour the result is exactly 0, and a single other pixel makes it
// more: on sway's 1280 x 720 output, 1 of 921600. A quarter of the screen, 230400 pixels, gives
// 0.25.
double Desktop::NotOfColour(std::uint32_t colour) const
{
    std::vector<std::uint32_t> pixels;
    if (x11_ != nullptr) {
        int width = 0;
        int height = 0;
        pixels = x11_->Capture(x11_->Root(), width, height);
    } else if (kind_ == Kind::Sway) {
        pixels = wayland_->Capture().pixels;
    }
    // GNOME and KWin take no capture above and end here, as does a capture that came back empty,
    // which would otherwise divide zero by zero.
    if (pixels.empty()) {
        return -1;
    }
    const auto others = std::count_if(pixels.begin(), pixels.end(), [colour](std::uint32_t p) { return p != colour; });
    return static_cast<double>(others) / static_cast<double>(pixels.size());
}

std::unique_ptr<testprocess::Process> Desktop::StartKeyboard() const
{
    if (kind_ != Kind::Sway) {
        return nullptr;
    }
    // An hour's pause, with the keyboard made first, and no key.
    return wayland_->Start({"wtype", "-s", "3600000"}, scratch::NewFile("desktop-keyboard-errors"));
}

std::unique_ptr<testprocess::Process> Desktop::StartLock() const
{
    const std::string errors = scratch::NewFile("desktop-lock-errors");
    if (x11_ != nullptr) {
        // In the foreground, to be ended with its handle.
        return std::make_unique<testprocess::Process>(std::vector<std::string>{"i3lock", "-n", "-c", "00ff00"},
                                                      x11_->Name(), errors);
    }
    if (kind_ == Kind::Sway) {
        // Without -f, swaylock stays in the foreground as well, so the handle is the lock's own
        // process.
        return wayland_->Start({"swaylock", "-c", "00ff00"}, errors);
    }
    return nullptr;
}

}  // namespace desktoptest
