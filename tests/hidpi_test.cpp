// What only one desktop does at a HiDPI scale: KWin's fractional scales,
// where each of the form's pixels is a block of the screen's, for the
// designed window, full screen and the saver, through the outputs' scale
// changing under the window, and through a resize and a maximise; sway's whole and fractional scales, where the window
// takes its tile, lives through resizes and full screens, and through the output's scale changing under it.
#include "census.h"
#include "frame_match.h"
#include "kwin_desktop.h"
#include "scratch.h"
#include "sway_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using waylandtest::Compositor;

namespace {

constexpr int kFormWidth = 696;
constexpr int kFormHeight = 480;

// KWin at a HiDPI scale, in 120ths: its outputs' --scale, which it tells
// clients as a fractional scale. (sway 1.7 tells none, and its software
// renderer stretches a buffer of the desktop's pixels by nearest neighbour
// at a whole scale, so that its screen would look the same either way.)
struct ScaledDesktop {
    const char* name;
    int scale;
    const char* given;
    // The program's arguments, and its form's size: the designed
    // window's, or a full screen's (the output's, 1280 x 720 of the
    // desktop's pixels).
    std::vector<std::string> arguments;
    int formWidth = kFormWidth;
    int formHeight = kFormHeight;
    // The scale that the outputs are given while the window shows, as the
    // display settings give it; `scale` is then that one's.
    const char* rescaled = nullptr;
};

void PrintTo(const ScaledDesktop& desktop, std::ostream* out)
{
    *out << desktop.name;
}

// The screen's own pixels of the program's window, as KWin captures it at
// the output's resolution; nullopt while there is none.
std::optional<waylandtest::Image> ShownNatively(const waylandtest::Kwin& compositor)
{
    const std::optional<waylandtest::ShellCompositor::Focused> focused = compositor.FocusedWindow(true);
    return focused ? std::optional(focused->client) : std::nullopt;
}

class ScaledDesktopWindow : public ::testing::TestWithParam<ScaledDesktop> {};

}  // namespace

// On a HiDPI output the window, the saver and a full screen keep their
// size in the desktop's pixels, and show each form pixel as a block of the
// screen's own: the screen's pixels of the client area are the form's
// frame scaled by nearest neighbour, with no blended edge. (A buffer of
// the desktop's pixels, stretched by the compositor, blurs every dot.)
// When the outputs' scale changes under the window, as the display
// settings change it, the window follows: the new scale's blocks, exactly.
TEST_P(ScaledDesktopWindow, ShowsEachFormPixelAsABlockOfScreenPixels)
{
    const ScaledDesktop& desktop = GetParam();
    const int scale = desktop.scale;
    waylandtest::Kwin compositor(1, desktop.given);
    const std::string errors = scratch::File(std::string("scaled-desktop-") + desktop.name + ".err");
    std::vector<std::string> argv{Compositor::Program()};
    argv.insert(argv.end(), desktop.arguments.begin(), desktop.arguments.end());
    const std::unique_ptr<testprocess::Process> program = compositor.Start(argv, errors);

    std::optional<waylandtest::Image> shown;
    for (int attempt = 0; attempt < 100 && !shown; ++attempt) {
        std::this_thread::sleep_for(200ms);
        shown = ShownNatively(compositor);
    }
    ASSERT_TRUE(shown) << "no window; the program said: " << scratch::Read(errors);
    if (desktop.rescaled != nullptr) {
        ASSERT_TRUE(compositor.SetScale(desktop.rescaled));
        const int wanted = (desktop.formWidth * scale + 60) / 120;
        for (int attempt = 0; attempt < 50 && shown && shown->width != wanted; ++attempt) {
            std::this_thread::sleep_for(200ms);
            shown = ShownNatively(compositor);
        }
        ASSERT_TRUE(shown) << "no window after the scale changed; the program said: " << scratch::Read(errors);
    }
    EXPECT_EQ(shown->width, (desktop.formWidth * scale + 60) / 120) << "the form's width in the desktop's pixels";
    EXPECT_EQ(shown->height, (desktop.formHeight * scale + 60) / 120);

    std::this_thread::sleep_for(3s);
    long closest = 0;
    const std::optional<int> tick = framematch::CaptureUntilMatched(
        [&] {
            const std::optional<waylandtest::Image> now = ShownNatively(compositor);
            return now ? framematch::Capture{now->width, now->height, now->pixels} : framematch::Capture{};
        },
        desktop.formWidth, desktop.formHeight, 2400, 10, &closest, framematch::Shown::TopLeft, scale);
    ASSERT_TRUE(tick) << "no tick's frame, scaled, is what the screen shows; the closest differed in " << closest
                      << " pixels";

    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

INSTANTIATE_TEST_SUITE_P(
    Wayland, ScaledDesktopWindow,
    ::testing::Values(ScaledDesktop{"KwinAt200", 240, "2", {}}, ScaledDesktop{"KwinAt150", 180, "1.5", {}},
                      ScaledDesktop{"KwinAt125", 150, "1.25", {}},
                      ScaledDesktop{"KwinSaverAt150", 180, "1.5", {"--saver"}, 1280, 720},
                      ScaledDesktop{"KwinFullScreenAt200", 240, "2", {"--fullscreen"}, 1280, 720},
                      ScaledDesktop{"KwinFrom200To150", 180, "2", {}, kFormWidth, kFormHeight, "1.5"},
                      ScaledDesktop{"KwinFrom150To100", 120, "1.5", {}, kFormWidth, kFormHeight, "1"},
                      ScaledDesktop{"KwinFrom150To200", 240, "1.5", {}, kFormWidth, kFormHeight, "2"}),
    [](const ::testing::TestParamInfo<ScaledDesktop>& row) { return std::string(row.param.name); });

namespace {

// A change of size on KWin at a HiDPI scale: the window resized as a KWin
// script (or a person's drag) sets its frame, or maximised. Each is a new
// canvas, drawn in blocks of the new scale's buffers.
struct KwinChange {
    const char* name;
    int scale;
    const char* given;
    const char* script;
};

void PrintTo(const KwinChange& change, std::ostream* out)
{
    *out << change.name;
}

constexpr char kKwinResize[] = "workspace.clientList().forEach(function (c) {"
                               " if (c.caption == 'Form1') c.frameGeometry = {x: 40, y: 40, width: 800, height: 600};"
                               " });";
constexpr char kKwinMaximise[] =
    "workspace.clientList().forEach(function (c) { if (c.caption == 'Form1') c.setMaximize(true, true); });";

class ScaledKwinChange : public ::testing::TestWithParam<KwinChange> {};

}  // namespace

// The program lives through the change, and what KWin shows after it, at
// the output's own pixels, is the animation's frame after a resize at
// that tick, each form pixel a block.
TEST_P(ScaledKwinChange, FollowsTheNewSizeExactly)
{
    const KwinChange& change = GetParam();
    waylandtest::Kwin compositor(1, change.given);
    const std::string errors = scratch::File(std::string("scaled-kwin-") + change.name + ".err");
    const std::unique_ptr<testprocess::Process> program = compositor.Start({Compositor::Program()}, errors);
    std::optional<waylandtest::Image> shown;
    for (int attempt = 0; attempt < 100 && !shown; ++attempt) {
        std::this_thread::sleep_for(200ms);
        shown = ShownNatively(compositor);
    }
    ASSERT_TRUE(shown) << "no window; the program said: " << scratch::Read(errors);
    std::this_thread::sleep_for(3s);

    // Two captures and the change right after them: one of them, at
    // least, shows a whole tick, which the change comes after, once KWin
    // has made it (a loaded machine takes a while), some ticks later.
    const auto captured = std::chrono::steady_clock::now();
    const std::optional<waylandtest::Image> first = ShownNatively(compositor);
    const std::optional<waylandtest::Image> second = ShownNatively(compositor);
    ASSERT_TRUE(compositor.Command(change.script));
    ASSERT_TRUE(first && second);
    std::optional<waylandtest::ShellCompositor::Focused> changed;
    for (const auto until = captured + 30s; std::chrono::steady_clock::now() < until;) {
        changed = compositor.FocusedWindow();
        if (changed && changed->outerWidth != kFormWidth) {
            break;
        }
    }
    ASSERT_TRUE(changed && changed->outerWidth != kFormWidth) << "the change never came";
    const auto late =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - captured);
    long closest = 0;
    std::optional<int> before;
    for (const waylandtest::Image* image : {&*second, &*first}) {
        if (!before) {
            before = framematch::MatchingTick({image->width, image->height, image->pixels}, kFormWidth, kFormHeight,
                                              2400, &closest, framematch::Shown::TopLeft, change.scale);
        }
    }
    ASSERT_TRUE(before) << "no tick drew what the screen showed; the closest differed in " << closest;
    ASSERT_EQ(program->Wait(0ms), std::nullopt) << "the program ended: " << scratch::Read(errors);

    // Captures until one is a whole frame at the new size, however long a
    // busy machine takes to draw it.
    std::optional<int> after;
    for (const auto until = std::chrono::steady_clock::now() + 60s;
         !after && std::chrono::steady_clock::now() < until;) {
        const std::optional<waylandtest::Image> now = ShownNatively(compositor);
        ASSERT_TRUE(now);
        // What is shown is of a tick up to the last that the clock allows
        // since the capture before the change (twenty a second at most).
        const auto since =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - captured);
        const framematch::Resized resized{
            kFormWidth,           kFormHeight, changed->outerWidth,
            changed->outerHeight, *before,     *before + static_cast<int>(late.count() / 50) + 5};
        after = framematch::MatchingTickAfterResize({now->width, now->height, now->pixels}, resized,
                                                    *before + static_cast<int>(since.count() / 50) + 5, change.scale);
    }
    EXPECT_TRUE(after) << "no tick after the resize drew what the screen shows";

    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

INSTANTIATE_TEST_SUITE_P(Wayland, ScaledKwinChange,
                         ::testing::Values(KwinChange{"ResizedAt200", 240, "2", kKwinResize},
                                           KwinChange{"ResizedAt150", 180, "1.5", kKwinResize},
                                           KwinChange{"MaximisedAt150", 180, "1.5", kKwinMaximise}),
                         [](const ::testing::TestParamInfo<KwinChange>& row) { return std::string(row.param.name); });

// sway 1.7 tells no fractional scale: at an output scale of 2 the window's
// buffers are twice its size each way, said with set_buffer_scale, as the
// compositor's protocol log shows. (Its software renderer stretches by
// nearest neighbour at a whole scale, so its screen cannot tell.)
TEST(ScaledSway, DrawsTheWindowAtTheOutputsWholeScale)
{
    const waylandtest::Sway compositor(std::string("output * mode 2560x1440 scale 2\n") + "for_window [app_id=\"" +
                                       PARTICULES_APP_ID + "\"] floating enable\n");
    const std::string log = scratch::NewFile("scaled-sway-log");
    const std::unique_ptr<testprocess::Process> program =
        compositor.Start({Compositor::Program()}, log, {}, {{"WAYLAND_DEBUG", "1"}});
    const std::optional<waylandtest::View> view = compositor.FindView(PARTICULES_APP_ID, 20s);
    ASSERT_TRUE(view) << "no window";
    EXPECT_EQ(view->width, kFormWidth) << "the form's size in the desktop's pixels";
    EXPECT_EQ(view->height, kFormHeight);
    std::this_thread::sleep_for(2s);
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(20s), std::optional<int>(0));
    const std::string said = scratch::Read(log);
    EXPECT_TRUE(said.find(".set_buffer_scale(2)") != std::string::npos) << "never said the buffers' scale";
    const std::string buffer = ", 0, " + std::to_string(2 * kFormWidth) + ", " + std::to_string(2 * kFormHeight) + ", ";
    EXPECT_TRUE(said.find(buffer) != std::string::npos) << "no buffer of the output's pixels";
}

// At sway's 150 %, which it draws from buffers of scale 2 and filters
// down (so that no capture is exact), the window resized, maximised and
// tiled lives through each and goes on drawing both effects at its new
// size.
TEST(ScaledSway, AWindowResizedAt150LivesAndDraws)
{
    const waylandtest::Sway compositor(std::string("output * mode 2560x1440 scale 1.5\n") + "for_window [app_id=\"" +
                                       PARTICULES_APP_ID + "\"] floating enable\n");
    const std::string errors = scratch::File("sway-150-resized.err");
    const std::unique_ptr<testprocess::Process> program = compositor.Start({Compositor::Program()}, errors);
    ASSERT_TRUE(compositor.FindView(PARTICULES_APP_ID, 20s)) << "no window";
    std::this_thread::sleep_for(2s);
    const std::string window = std::string("[app_id=\"") + PARTICULES_APP_ID + "\"] ";
    for (const char* change : {"resize set 800 600", "fullscreen enable", "fullscreen disable", "floating disable"}) {
        SCOPED_TRACE(change);
        ASSERT_TRUE(compositor.Command(window + change));
        std::this_thread::sleep_for(2s);
        ASSERT_EQ(program->Wait(0ms), std::nullopt) << "the program ended: " << scratch::Read(errors);
        const std::optional<waylandtest::View> view = compositor.FindView(PARTICULES_APP_ID, 0ms);
        ASSERT_TRUE(view);
        const waylandtest::Image shown =
            compositor.Capture().Part(view->x * 3 / 2, view->y * 3 / 2, view->width * 3 / 2, view->height * 3 / 2);
        EXPECT_TRUE(BothEffects(CountPixels(shown.pixels, shown.width, shown.height)))
            << "both effects in the window's " << shown.width << " x " << shown.height << " pixels";
    }
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

namespace {

// A change of size at sway's whole output scale of 2: the window resized
// as a floating window, or tiled (its tile the output's size), and the
// output's resolution changed under a full screen and the saver. Each is a new canvas whose buffers hold it in
// blocks of 2 x 2; the old buffers go while the picture of the old size
// is still drawn in one.
struct SwayChange {
    const char* name;
    std::vector<std::string> arguments;
    // sway's command for the change.
    const char* command;
    // The form's size before the change, in the desktop's pixels: the
    // window's, or the output's.
    int width;
    int height;
};

void PrintTo(const SwayChange& change, std::ostream* out)
{
    *out << change.name;
}

class ScaledSwayChange : public ::testing::TestWithParam<SwayChange> {};

// What sway shows of the program: the window's client area, or the whole
// output for a full screen or the saver, in the screen's own pixels, with
// its size in the desktop's.
struct SwayShown {
    framematch::Capture capture;
    int width = 0;
    int height = 0;
};

std::optional<SwayShown> ShownAtTwo(const waylandtest::Sway& compositor, bool wholeOutput)
{
    const waylandtest::Image screen = compositor.Capture();
    if (screen.width == 0) {
        return std::nullopt;
    }
    if (wholeOutput) {
        return SwayShown{{screen.width, screen.height, screen.pixels}, screen.width / 2, screen.height / 2};
    }
    const std::optional<waylandtest::View> view = compositor.FindView(PARTICULES_APP_ID, 0ms);
    if (!view) {
        return std::nullopt;
    }
    const waylandtest::Image client = screen.Part(2 * view->x, 2 * view->y, 2 * view->width, 2 * view->height);
    return SwayShown{{client.width, client.height, client.pixels}, view->width, view->height};
}

}  // namespace

// The program lives through the change, and what it shows after it is the
// animation's frame after a resize at that tick, each form pixel a block.
TEST_P(ScaledSwayChange, FollowsTheNewSizeExactly)
{
    const SwayChange& change = GetParam();
    const bool wholeOutput = !change.arguments.empty();
    const waylandtest::Sway compositor(std::string("output * mode 2560x1440 scale 2\n") + "for_window [app_id=\"" +
                                       PARTICULES_APP_ID + "\"] floating enable\n");
    const std::string errors = scratch::File(std::string("scaled-sway-") + change.name + ".err");
    std::vector<std::string> argv{Compositor::Program()};
    argv.insert(argv.end(), change.arguments.begin(), change.arguments.end());
    const std::unique_ptr<testprocess::Process> program = compositor.Start(argv, errors);
    ASSERT_TRUE(compositor.FindView(PARTICULES_APP_ID, 20s) || wholeOutput) << "no window";
    std::this_thread::sleep_for(3s);

    // Two captures and the change right after them: one of them, at
    // least, shows a whole tick (not one half drawn), which the change
    // comes after.
    const auto captured = std::chrono::steady_clock::now();
    const std::optional<SwayShown> first = ShownAtTwo(compositor, wholeOutput);
    const std::optional<SwayShown> second = ShownAtTwo(compositor, wholeOutput);
    ASSERT_TRUE(compositor.Command(change.command));
    ASSERT_TRUE(first && second) << "nothing shown; the program said: " << scratch::Read(errors);
    ASSERT_EQ(second->width, change.width);
    long closest = 0;
    std::optional<int> before = framematch::MatchingTick(second->capture, change.width, change.height, 2400, &closest,
                                                         framematch::Shown::TopLeft, 240);
    if (!before) {
        before = framematch::MatchingTick(first->capture, change.width, change.height, 2400, &closest,
                                          framematch::Shown::TopLeft, 240);
    }
    ASSERT_TRUE(before) << "no tick drew what the screen showed; the closest differed in " << closest;

    // Once sway shows the change, however long a busy machine takes.
    std::optional<int> after;
    int attempts = 0;
    for (const auto until = std::chrono::steady_clock::now() + 120s;
         !after && std::chrono::steady_clock::now() < until;) {
        ASSERT_EQ(program->Wait(0ms), std::nullopt) << "the program ended: " << scratch::Read(errors);
        const std::optional<SwayShown> shown = ShownAtTwo(compositor, wholeOutput);
        if (!shown || shown->width == change.width) {
            std::this_thread::sleep_for(100ms);
            continue;
        }
        ++attempts;
        // The resize came at a tick from the one shown to the last that
        // the clock allows since (the ticks are never more than twenty a
        // second, and fewer when late), and what is shown is of a tick
        // up to that one.
        const auto since =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - captured);
        const int latest = *before + static_cast<int>(since.count() / 50) + 5;
        const framematch::Resized resized{change.width, change.height, shown->width, shown->height, *before, latest};
        after = framematch::MatchingTickAfterResize(shown->capture, resized, latest, 240);
    }
    ASSERT_GT(attempts, 0) << "the change never came";
    EXPECT_TRUE(after) << "no tick after the resize drew what the screen shows";

    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

INSTANTIATE_TEST_SUITE_P(
    Wayland, ScaledSwayChange,
    ::testing::Values(
        SwayChange{
            "AResizedWindow", {}, "[app_id=\"" PARTICULES_APP_ID "\"] resize set 800 600", kFormWidth, kFormHeight},
        SwayChange{"AWindowTiled", {}, "[app_id=\"" PARTICULES_APP_ID "\"] floating disable", kFormWidth, kFormHeight},
        SwayChange{"AFullScreenOnAResizedOutput", {"--fullscreen"}, "output * mode 1920x1080", 1280, 720},
        SwayChange{"TheSaverOnAResizedOutput", {"--saver"}, "output * mode 1920x1080", 1280, 720}),
    [](const ::testing::TestParamInfo<SwayChange>& row) { return std::string(row.param.name); });

namespace {

// The window, a full screen or the saver while sway's output takes the
// scales that a user tries one after another.
struct ScaleSteps {
    const char* name;
    std::vector<std::string> arguments;
};

void PrintTo(const ScaleSteps& row, std::ostream* out)
{
    *out << row.name;
}

class SwayScales : public ::testing::TestWithParam<ScaleSteps> {};

}  // namespace

// Scale 1, 2, 1.5, 1.25 and 1 again: the program lives through each. The
// saver's and a full screen's canvas takes each new size of the output in
// the desktop's pixels, and shows both effects after it; the window, whose
// size in the desktop's pixels stays, is exactly a frame of the animation
// at scale 2 and back at 1 (sway blurs 1.5 and 1.25 itself).
TEST_P(SwayScales, LivesThroughEachAndShowsTheAnimation)
{
    const bool window = GetParam().arguments.empty();
    const waylandtest::Sway compositor(std::string("output * mode 2560x1440 scale 1\n") + "for_window [app_id=\"" +
                                       PARTICULES_APP_ID + "\"] floating enable\n");
    const std::string errors = scratch::File(std::string("sway-scales-") + GetParam().name + ".err");
    std::vector<std::string> argv{Compositor::Program()};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const std::unique_ptr<testprocess::Process> program = compositor.Start(argv, errors);
    ASSERT_TRUE(compositor.FindView(PARTICULES_APP_ID, 20s) || !window) << "no window";
    std::this_thread::sleep_for(3s);
    for (const char* scale : {"2", "1.5", "1.25", "1"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        ASSERT_TRUE(compositor.Command(std::string("output * scale ") + scale));
        std::this_thread::sleep_for(2s);
        ASSERT_EQ(program->Wait(0ms), std::nullopt) << "the program ended: " << scratch::Read(errors);
        if (!window) {
            const waylandtest::Image screen = compositor.Capture();
            EXPECT_TRUE(BothEffects(CountPixels(screen.pixels, screen.width, screen.height)));
            continue;
        }
        const int factor = std::string(scale) == "2" ? 2 : std::string(scale) == "1" ? 1 : 0;
        if (factor == 0) {
            continue;
        }
        long closest = 0;
        const std::optional<int> tick = framematch::CaptureUntilMatched(
            [&] {
                const std::optional<waylandtest::View> view = compositor.FindView(PARTICULES_APP_ID, 0ms);
                if (!view) {
                    return framematch::Capture{};
                }
                const waylandtest::Image shot = compositor.Capture().Part(factor * view->x, factor * view->y,
                                                                          factor * view->width, factor * view->height);
                return framematch::Capture{shot.width, shot.height, shot.pixels};
            },
            kFormWidth, kFormHeight, 2400, 10, &closest, framematch::Shown::TopLeft, 120 * factor);
        EXPECT_TRUE(tick) << "no frame of the animation is what the window shows; the closest differed in " << closest;
    }
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

INSTANTIATE_TEST_SUITE_P(Wayland, SwayScales,
                         ::testing::Values(ScaleSteps{"TheWindow", {}}, ScaleSteps{"AFullScreen", {"--fullscreen"}},
                                           ScaleSteps{"TheSaver", {"--saver"}}),
                         [](const ::testing::TestParamInfo<ScaleSteps>& row) { return std::string(row.param.name); });
