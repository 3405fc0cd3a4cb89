// The real program on real Wayland compositors with no X server: its
// window in sway (title, app_id, size, pixels), the compositor's close,
// signals, full screen and a compositor that goes away; a weston with no
// input devices; and which window system the program takes when there is
// a choice.
#include "bare_compositors.h"
#include "census.h"
#include "frame_match.h"
#include "kwin_desktop.h"
#include "scratch.h"
#include "sway_desktop.h"
#include "x11_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using waylandtest::Compositor;
using waylandtest::Sway;

namespace {

// A desktop colour that the animation never draws.
constexpr char kDesktop[] = "output * bg #336699 solid_color\n";
constexpr std::uint32_t kDesktopColour = 0x336699;
const std::string kFloating = std::string("for_window [app_id=\"") + PARTICULES_APP_ID + "\"] floating enable\n";

// Whether every output is covered, no pixel of the desktop showing, within
// `time`.
bool CoveredWithin(const Sway& sway, std::chrono::milliseconds time)
{
    for (const auto until = std::chrono::steady_clock::now() + time;; std::this_thread::sleep_for(100ms)) {
        if (sway.Covered(kDesktopColour)) {
            return true;
        }
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
    }
}

// The program's view as it is now: sway may move it between two looks.
Census CountView(const Sway& sway)
{
    const std::optional<waylandtest::View> view = sway.FindView(PARTICULES_APP_ID, 10s);
    if (!view) {
        return {};
    }
    const waylandtest::Image part = sway.Capture().Part(view->x, view->y, view->width, view->height);
    return CountPixels(part.pixels, part.width, part.height);
}

// Whether sway's first output shows a frame of the saver's animation,
// pixel for pixel, and every other output black, in one of a few looks:
// the saver started at `started`, its form the output's 1280 x 720 from
// then on, so that each look is searched up to the tick that its time
// allows (the program's clock never runs ahead of it).
testing::AssertionResult ShowsTheSaverExactly(const Sway& sway, std::chrono::steady_clock::time_point started)
{
    const std::vector<std::string> outputs = sway.Outputs();
    if (outputs.empty()) {
        return testing::AssertionFailure() << "sway lists no output";
    }
    long closest = 0;
    for (int look = 0; look < 10; ++look) {
        const auto at = std::chrono::steady_clock::now();
        const waylandtest::Image shot = sway.Capture(outputs.front());
        const int most = static_cast<int>((at - started) / 50ms) + 2;
        long differed = 0;
        if (framematch::MatchingTick({shot.width, shot.height, shot.pixels}, 1280, 720, most, &differed)) {
            for (std::size_t i = 1; i < outputs.size(); ++i) {
                const waylandtest::Image other = sway.Capture(outputs[i]);
                const long lit = std::count_if(other.pixels.begin(), other.pixels.end(),
                                               [](std::uint32_t pixel) { return pixel != 0; });
                if (other.width == 0 || lit != 0) {
                    return testing::AssertionFailure() << lit << " pixels not black on " << outputs[i];
                }
            }
            return testing::AssertionSuccess();
        }
        closest = look == 0 ? differed : std::min(closest, differed);
    }
    return testing::AssertionFailure() << "no tick drew " << outputs.front() << "; the closest differed in " << closest
                                       << " pixels";
}

// The program in `sway`, its view once there is one.
struct Program {
    Program(const Compositor& sway, const std::vector<std::string>& arguments,
            const waylandtest::Environment& extra = {})
    {
        std::vector<std::string> argv{Compositor::Program()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        process = sway.Start(argv, errors, {}, extra);
    }

    std::string errors = scratch::NewFile("wayland-errors");
    std::unique_ptr<testprocess::Process> process;
};

}  // namespace

TEST(Wayland, TheDesignedWindowIsForm1AndFollowsTheSizeTheCompositorGivesIt)
{
    Sway sway(std::string(kDesktop) + kFloating);
    Program program(sway, {});
    const std::optional<waylandtest::View> view = sway.FindView(PARTICULES_APP_ID, 30s);
    ASSERT_TRUE(view) << "no view with the app_id " PARTICULES_APP_ID "; stderr: " << scratch::Read(program.errors);
    EXPECT_EQ(view->title, "Form1");
    EXPECT_EQ(view->width, 696) << "server-side decorations: the outer size is the client area";
    EXPECT_EQ(view->height, 480);
    // Sway may size it tiled before it floats: the dots that landed then
    // fade out, and the landings settle on the designed line.
    Census census = CaptureUntil([&] { return CountView(sway); }, 20s,
                                 [](const Census& c) { return BothEffects(c) && LandsOn(c, 480); });
    EXPECT_TRUE(BothEffects(census)) << scratch::Read(program.errors);
    EXPECT_EQ(census.blueRight, 0) << "the fountain stays left of the middle";
    ExpectLandingsOn(census, 480);

    // Sway's size includes its title bar: the client area is what is left.
    ASSERT_TRUE(sway.Command(std::string("[app_id=") + PARTICULES_APP_ID + "] resize set 800 px 640 px"));
    std::optional<waylandtest::View> resized;
    for (int attempt = 0; attempt < 100 && (!resized || resized->height == 480); ++attempt) {
        std::this_thread::sleep_for(50ms);
        resized = sway.FindView(PARTICULES_APP_ID, 10s);
    }
    ASSERT_TRUE(resized);
    ASSERT_GT(resized->height, 560);
    census = CaptureUntil([&] { return CountView(sway); }, 20s,
                          [&](const Census& c) { return LandsOn(c, resized->height, 50); });
    ExpectLandingsOn(census, resized->height, 50);

    ASSERT_TRUE(sway.Command("[pid=" + std::to_string(view->pid) + "] kill"));
    EXPECT_EQ(program.process->Wait(20s), std::optional<int>(0)) << "the compositor's close ends it";
    EXPECT_EQ(scratch::Read(program.errors), "");
}

// Tiled, the compositor decides the size: the ground line follows it.
// The program in sway as each placement puts it, as one table: its view's
// pixels compared with the animation's exactly once it is well under way,
// for a form of the view's size (the title bar is sway's, and not the
// program's to count), then ended, with status 0 and nothing said. Full
// screen, sway gives the size at the first configure, before the first
// tick. A tiled view may be configured twice, the second time after the
// first ticks when the machine is busy, so that the form's size history
// is sway's to choose: there the landings are checked on the tile's
// ground line instead.
struct WaylandPlaced {
    const char* name;
    std::vector<std::string> arguments;
    bool fullScreen;
    bool exact;
    int signal;
};

void PrintTo(const WaylandPlaced& placed, std::ostream* out)
{
    *out << placed.name;
}

class WaylandPlacement : public ::testing::TestWithParam<WaylandPlaced> {};

TEST_P(WaylandPlacement, ShowsTheFormAndEndsWithZero)
{
    const WaylandPlaced& placed = GetParam();
    Sway sway(kDesktop);
    Program program(sway, placed.arguments);
    const std::optional<waylandtest::View> view = sway.FindView(PARTICULES_APP_ID, 30s);
    ASSERT_TRUE(view) << scratch::Read(program.errors);
    EXPECT_FALSE(view->floating);
    EXPECT_EQ(view->fullScreen, placed.fullScreen);
    if (placed.fullScreen) {
        EXPECT_EQ(view->width, 1280);
        EXPECT_EQ(view->height, 720);
    } else {
        EXPECT_GT(view->width, 1000) << "the whole output, less sway's borders";
    }
    const Census census = CaptureUntil([&] { return CountView(sway); }, 20s, BothEffects);
    ASSERT_TRUE(BothEffects(census)) << scratch::Read(program.errors);
    EXPECT_EQ(census.blueRight, 0) << "the fountain stays left of the middle";

    if (placed.exact) {
        // The first ticks are nearly black: a frame well after them.
        std::this_thread::sleep_for(3s);
        long closest = 0;
        long desktop = 0;
        const std::optional<int> tick = framematch::CaptureUntilMatched(
            [&] {
                const waylandtest::Image screen = sway.Capture();
                desktop = std::count(screen.pixels.begin(), screen.pixels.end(), kDesktopColour);
                const waylandtest::Image part = screen.Part(view->x, view->y, view->width, view->height);
                return framematch::Capture{part.width, part.height, part.pixels};
            },
            view->width, view->height, 2400, 10, &closest);
        ASSERT_TRUE(tick) << "no tick drew the view's pixels; the closest differed in " << closest;
        EXPECT_GT(*tick, 40);
        EXPECT_EQ(desktop, 0) << "no part of the desktop shows";
    } else {
        const Census landed = CaptureUntil([&] { return CountView(sway); }, 20s,
                                           [&](const Census& c) { return LandsOn(c, view->height, 60); });
        ExpectLandingsOn(landed, view->height, 60);
    }

    // The signal again and again, until it has ended: those that come
    // while it ends change nothing.
    std::optional<int> status;
    for (int i = 0; i < 100000 && !status; ++i) {
        program.process->Signal(placed.signal);
        status = program.process->Wait(0ms);
    }
    EXPECT_EQ(status ? status : program.process->Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(program.errors), "");
}

INSTANTIATE_TEST_SUITE_P(Sway, WaylandPlacement,
                         ::testing::Values(WaylandPlaced{"Tiled", {}, false, false, SIGTERM},
                                           WaylandPlaced{"FullScreen", {"--fullscreen"}, true, true, SIGINT}),
                         [](const ::testing::TestParamInfo<WaylandPlaced>& row) {
                             return std::string(row.param.name);
                         });

// particules --saver as swayidle runs it, on two outputs, a keyboard and
// a pointer on the seat: the animation on the first, black on the second,
// and a key ends it.
TEST(Wayland, TheSaverCoversEveryOutputAndAKeyEndsIt)
{
    Sway sway(kDesktop, 2);
    const std::unique_ptr<testprocess::Process> keyboard = sway.StartKeyboard();
    const std::unique_ptr<testprocess::Process> pointer = sway.StartPointer();
    const std::vector<std::string> outputs = sway.Outputs();
    ASSERT_EQ(outputs.size(), 2u);
    Program program(sway, {"--saver"});
    std::vector<Census> censuses(outputs.size());
    std::vector<long> desktop(outputs.size());
    const auto look = [&] {
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            const waylandtest::Image shot = sway.Capture(outputs[i]);
            censuses[i] = CountPixels(shot.pixels, shot.width, shot.height);
            desktop[i] = std::count(shot.pixels.begin(), shot.pixels.end(), kDesktopColour);
        }
        return censuses[0];
    };
    const Census first = CaptureUntil(look, 20s, [&](const Census& c) {
        return BothEffects(c) && LandsOn(c, 720, 60) && desktop[0] == 0 && desktop[1] == 0;
    });
    EXPECT_TRUE(BothEffects(first)) << "the animation on " << outputs[0];
    ExpectLandingsOn(first, 720, 60);
    EXPECT_EQ(censuses[1].blueLeft + censuses[1].redRight, 0) << "black on " << outputs[1];
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(desktop[i], 0) << "the desktop shows on " << outputs[i];
    }
    // Surfaces of the overlay layer, not windows: no task switcher lists
    // them, and no window loses its full screen to them.
    EXPECT_TRUE(sway.Views().empty());
    // The virtual keyboard must exist before its key is sent.
    const std::unique_ptr<testprocess::Process> key =
        sway.Start({"wtype", "-s", "1500", "a"}, scratch::NewFile("wayland-errors"));
    EXPECT_EQ(program.process->Wait(20s), std::optional<int>(0)) << "a key ends it";
    EXPECT_EQ(key->Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(program.errors), "");
}

// A monitor plugged in while the saver runs, a keyboard and a pointer on
// the seat, is covered too, within a second: sway's create_output adds a headless
// output, whose capture must then show no pixel of the desktop.
TEST(Wayland, TheSaverCoversAMonitorThatIsPluggedIn)
{
    Sway sway(kDesktop);
    const std::unique_ptr<testprocess::Process> keyboard = sway.StartKeyboard();
    const std::unique_ptr<testprocess::Process> pointer = sway.StartPointer();
    ASSERT_EQ(sway.Outputs().size(), 1u);
    Program program(sway, {"--saver"});
    const auto look = [&] {
        const waylandtest::Image shot = sway.Capture(sway.Outputs().front());
        return CountPixels(shot.pixels, shot.width, shot.height);
    };
    ASSERT_TRUE(BothEffects(CaptureUntil(look, 20s, [](const Census& c) { return BothEffects(c); })))
        << scratch::Read(program.errors);
    ASSERT_TRUE(sway.Command("create_output"));
    std::vector<std::string> outputs;
    for (const auto until = std::chrono::steady_clock::now() + 10s;
         outputs.size() < 2 && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms)) {
        outputs = sway.Outputs();
    }
    ASSERT_EQ(outputs.size(), 2u);
    const auto plugged = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(1s);
    const waylandtest::Image shot = sway.Capture(outputs[1]);
    ASSERT_GT(shot.width, 0);
    EXPECT_EQ(std::count(shot.pixels.begin(), shot.pixels.end(), kDesktopColour), 0)
        << "the desktop shows on the new output " << outputs[1] << " a second after it came";
    EXPECT_EQ(std::count(shot.pixels.begin(), shot.pixels.end(), 0u), static_cast<long>(shot.pixels.size()))
        << "the new output is black";
    EXPECT_TRUE(std::chrono::steady_clock::now() - plugged < 5s);
    EXPECT_EQ(program.process->Wait(0ms), std::nullopt) << "the saver goes on";
    program.process->Signal(SIGTERM);
    EXPECT_EQ(program.process->Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(program.errors), "");
}

// A monitor unplugged while the saver runs, a keyboard and a pointer on
// the seat: when the animation's goes, the animation goes on on the one
// that remains, in place of its cover, and the saver goes on, the pointer
// that sway moves there being no one's move; a key still ends it. (sway
// 1.7 cannot remove a headless output: a sway nested in another, each of
// its outputs a window there, loses one as its window closes.)
TEST(Wayland, TheSaverGoesOnWhenTheAnimationsMonitorIsUnplugged)
{
    const Sway host(kDesktop);
    Sway sway(kDesktop, 2, &host);
    const std::vector<std::string> outputs = sway.Outputs();
    ASSERT_EQ(outputs.size(), 2u);
    const std::unique_ptr<testprocess::Process> keyboard = sway.StartKeyboard();
    const std::unique_ptr<testprocess::Process> pointer = sway.StartPointer();
    Program program(sway, {"--saver"});
    const auto look = [&](const std::string& output, int& height) {
        return [&sway, output, &height] {
            const waylandtest::Image shot = sway.Capture(output);
            height = shot.height;
            return CountPixels(shot.pixels, shot.width, shot.height);
        };
    };
    int height = 0;
    ASSERT_TRUE(BothEffects(CaptureUntil(look(outputs[0], height), 20s, [](const Census& c) {
        return BothEffects(c);
    }))) << scratch::Read(program.errors);
    ASSERT_TRUE(host.Command("[title=\"wlroots - " + outputs[0] + "\"] kill"));
    for (const auto until = std::chrono::steady_clock::now() + 10s;
         sway.Outputs().size() != 1 && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(sway.Outputs(), std::vector<std::string>{outputs[1]});
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(program.process->Wait(0ms), std::nullopt) << "the saver ended: " << scratch::Read(program.errors);
    const Census moved = CaptureUntil(look(outputs[1], height), 20s,
                                      [&](const Census& c) { return BothEffects(c) && LandsOn(c, height, 60); });
    EXPECT_TRUE(BothEffects(moved)) << "the animation goes on on " << outputs[1];
    ExpectLandingsOn(moved, height, 60);
    const std::unique_ptr<testprocess::Process> key =
        sway.Start({"wtype", "-s", "1500", "a"}, scratch::NewFile("wayland-errors"));
    EXPECT_EQ(program.process->Wait(20s), std::optional<int>(0)) << "a key ends it";
    EXPECT_EQ(key->Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(program.errors), "");
}

// The saver's surfaces are of the overlay layer, not windows: a window
// left full screen (a video) stays full screen under it and after it, and
// sway's tree holds no other. (Within the overlay layer, sway 1.7 stacks
// other clients above or below it as it will; and a full-screen window
// hides the top layer itself, so panels tell nothing here.)
TEST(Wayland, TheSaverLeavesFullScreenAlone)
{
    Sway sway(kDesktop);
    const std::unique_ptr<testprocess::Process> keyboard = sway.StartKeyboard();
    Program fullScreen(sway, {"--fullscreen"});
    const std::optional<waylandtest::View> video = sway.FindView(PARTICULES_APP_ID, 30s);
    ASSERT_TRUE(video && video->fullScreen);

    Program saver(sway, {"--saver"});
    // Time to show it, even for a program built with the sanitizers on a
    // busy machine.
    std::this_thread::sleep_for(5s);
    ASSERT_EQ(saver.process->Wait(0ms), std::nullopt) << scratch::Read(saver.errors);
    const std::vector<waylandtest::View> during = sway.Views();
    ASSERT_EQ(during.size(), 1u) << "the saver is a window";
    EXPECT_TRUE(during.front().fullScreen) << "the saver took the full screen";
    saver.process->Signal(SIGTERM);
    EXPECT_EQ(saver.process->Wait(20s), std::optional<int>(0));
    const std::optional<waylandtest::View> after = sway.FindView(PARTICULES_APP_ID, 1s);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->fullScreen) << "the window left full screen is no longer";
    EXPECT_EQ(scratch::Read(saver.errors), "");
}

// A lock screen started while the saver is up, a keyboard and a pointer on
// the seat, ends the saver, leaving the lock in sight. On two outputs sway
// gives the lock's surface the keyboard, then the saver's older overlay
// surface again: serials that the saver never saw tell of the lock's. On
// one it tells of the keyboard as of a window opening, but takes the
// pointer from the saver for swaylock's.
class TheSaverMakesWayForALockScreen : public ::testing::TestWithParam<int> {};

TEST_P(TheSaverMakesWayForALockScreen, LeavingItInSight)
{
    Sway sway(kDesktop, GetParam());
    const std::unique_ptr<testprocess::Process> keyboard = sway.StartKeyboard();
    const std::unique_ptr<testprocess::Process> pointer = sway.StartPointer();
    Program saver(sway, {"--saver"});
    ASSERT_TRUE(CoveredWithin(sway, 20s)) << scratch::Read(saver.errors);
    ASSERT_EQ(saver.process->Wait(0ms), std::nullopt) << "the saver ended before the lock";
    // A lock screen of plain green, a colour that the animation never draws.
    const std::string locker = scratch::NewFile("wayland-errors");
    const std::unique_ptr<testprocess::Process> lock = sway.Start({"swaylock", "-c", "00ff00"}, locker);
    EXPECT_EQ(saver.process->Wait(40s), std::optional<int>(0))
        << "the saver stays over the lock; swaylock " << (lock->Wait(0ms) ? "ended" : "runs") << " and said "
        << scratch::Read(locker);
    const std::string first = sway.Outputs().front();
    long green = 0;
    for (int i = 0; i < 100 && green < 1280L * 720; ++i) {
        const waylandtest::Image screen = sway.Capture(first);
        green = std::count(screen.pixels.begin(), screen.pixels.end(), 0x00FF00u);
        if (green < 1280L * 720) {
            std::this_thread::sleep_for(100ms);
        }
    }
    EXPECT_EQ(green, 1280L * 720) << "the lock screen is not all in sight on " << first;
    EXPECT_EQ(scratch::Read(saver.errors), "");
}

INSTANTIATE_TEST_SUITE_P(Sway, TheSaverMakesWayForALockScreen, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& row) {
                             return row.param == 1 ? std::string("OnOneOutput") : std::string("OnTwoOutputs");
                         });

// On one output, sway 1.7 tells the saver of swaylock's keyboard as it
// tells of a window opening (a leave and an enter of the animation's
// surface, serial after serial), and takes away the pointer, which is
// what ends the saver: on a seat with no pointer, the saver may stay over
// the lock, but the first key ends it, and the lock is then all in sight.
TEST(Wayland, OnOneOutputTheLockIsInSightAfterTheFirstKey)
{
    Sway sway(kDesktop);
    const std::unique_ptr<testprocess::Process> keyboard = sway.StartKeyboard();
    Program saver(sway, {"--saver"});
    ASSERT_TRUE(CoveredWithin(sway, 20s)) << scratch::Read(saver.errors);
    // With -f, swaylock goes to the background once it has locked: its
    // first process ends then, the lock staying up until sway goes.
    const std::string locker = scratch::NewFile("wayland-errors");
    ASSERT_EQ(sway.Start({"swaylock", "-f", "-c", "00ff00"}, locker)->Wait(20s), std::optional<int>(0))
        << scratch::Read(locker);
    const auto green = [&] {
        const waylandtest::Image screen = sway.Capture();
        return std::count(screen.pixels.begin(), screen.pixels.end(), 0x00FF00u);
    };
    const std::unique_ptr<testprocess::Process> key = sway.Start({"wtype", "a"}, scratch::NewFile("wayland-errors"));
    EXPECT_EQ(saver.process->Wait(20s), std::optional<int>(0)) << "the key did not end the saver";
    long shown = 0;
    for (int i = 0; i < 100 && shown < 1280L * 720; ++i) {
        shown = green();
        if (shown < 1280L * 720) {
            std::this_thread::sleep_for(100ms);
        }
    }
    EXPECT_EQ(shown, 1280L * 720) << "the lock screen is not all in sight; swaylock said " << scratch::Read(locker);
    EXPECT_EQ(scratch::Read(saver.errors), "");
}

// The desktop does what desktops do under the saver, a keyboard and a
// pointer on the seat: sway leaves the animation's surface and enters it
// again, and the saver stays, every output covered; a key still ends it.
struct DesktopChange {
    const char* name;
    // A sway command, or else a program to start as the change.
    std::string command;
    std::vector<std::string> program;
};

void PrintTo(const DesktopChange& change, std::ostream* out)
{
    *out << change.name;
}

class SaverThroughSwayChanges : public ::testing::TestWithParam<DesktopChange> {};

TEST_P(SaverThroughSwayChanges, KeepEveryOutputCovered)
{
    Sway sway(kDesktop);
    const std::unique_ptr<testprocess::Process> keyboard = sway.StartKeyboard();
    const std::unique_ptr<testprocess::Process> pointer = sway.StartPointer();
    const auto startedAt = std::chrono::steady_clock::now();
    Program saver(sway, {"--saver"});
    ASSERT_TRUE(CoveredWithin(sway, 20s)) << scratch::Read(saver.errors);
    std::unique_ptr<testprocess::Process> started;
    if (GetParam().command.empty()) {
        started = sway.Start(GetParam().program, scratch::NewFile("wayland-errors"));
    } else {
        ASSERT_TRUE(sway.Command(GetParam().command));
    }
    // The keyboard's leave and enter come within a frame of the change;
    // the saver would end within a quarter of a second of them.
    EXPECT_EQ(saver.process->Wait(3s), std::nullopt) << "the saver ended: " << scratch::Read(saver.errors);
    EXPECT_TRUE(CoveredWithin(sway, 10s)) << "the desktop shows after the change";
    EXPECT_TRUE(ShowsTheSaverExactly(sway, startedAt));
    EXPECT_EQ(saver.process->Wait(0ms), std::nullopt) << "the saver ended: " << scratch::Read(saver.errors);
    const std::unique_ptr<testprocess::Process> key = sway.Start({"wtype", "a"}, scratch::NewFile("wayland-errors"));
    EXPECT_EQ(saver.process->Wait(20s), std::optional<int>(0)) << "a key ends it";
    EXPECT_EQ(scratch::Read(saver.errors), "");
}

INSTANTIATE_TEST_SUITE_P(
    Sway, SaverThroughSwayChanges,
    ::testing::Values(DesktopChange{"AMonitorPluggedIn", "create_output", {}},
                      DesktopChange{"AWindowOpens", "", {"weston-simple-shm"}},
                      DesktopChange{"TheWorkspaceChanges", "workspace 3", {}},
                      DesktopChange{"ALayerShellPopup", "", {"swaynag", "-m", "A message over the desktop"}}),
    [](const ::testing::TestParamInfo<DesktopChange>& row) { return std::string(row.param.name); });

// KWin with two outputs: either switched off under the saver, as the
// display settings do, and the saver goes on over the one that remains
// (the animation moved there when its own went); a key still ends it.
class SaverOnKwinOutputs : public ::testing::TestWithParam<int> {};

TEST_P(SaverOnKwinOutputs, GoesOnWhenOneIsSwitchedOff)
{
    waylandtest::Kwin kwin(2);
    const std::string errors = scratch::NewFile("wayland-errors");
    const std::unique_ptr<testprocess::Process> program = kwin.Start({Compositor::Program(), "--saver"}, errors);
    const auto covered = [&] {
        const std::optional<waylandtest::ShellCompositor::Focused> focused = kwin.FocusedWindow();
        return focused && focused->outerWidth == 1280 && focused->outerHeight == 720;
    };
    const auto until = [&](const std::function<bool()>& done) {
        for (const auto end = std::chrono::steady_clock::now() + 20s;
             !done() && std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(100ms);
        }
        return done();
    };
    ASSERT_TRUE(until(covered)) << scratch::Read(errors);
    ASSERT_TRUE(kwin.SwitchOff(GetParam()));
    // The keyboard and the outputs' events come within a frame; the saver
    // would end within a quarter of a second of them.
    EXPECT_EQ(program->Wait(3s), std::nullopt) << "the saver ended: " << scratch::Read(errors);
    EXPECT_TRUE(until(covered)) << "the output that remains is not covered";
    ASSERT_TRUE(kwin.SendInput("key"));
    EXPECT_EQ(program->Wait(20s), std::optional<int>(0)) << "a key ends it";
    EXPECT_EQ(scratch::Read(errors), "");
}

INSTANTIATE_TEST_SUITE_P(Kwin, SaverOnKwinOutputs, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& row) {
                             return row.param == 0 ? std::string("TheAnimations") : std::string("TheOthers");
                         });

// An output scaled far down makes its full-screen surfaces tens of
// thousands of pixels a side: more than a shared-memory buffer holds. The
// program says so in one line, with status 1, before taking the memory.
struct HugeOutput {
    const char* name;
    const char* outputs;
    int count;
    std::vector<std::string> arguments;
    const char* says;
};

void PrintTo(const HugeOutput& huge, std::ostream* out)
{
    *out << huge.name;
}

class HugeOutputs : public ::testing::TestWithParam<HugeOutput> {};

TEST_P(HugeOutputs, AreRefusedInOneLine)
{
    const HugeOutput& huge = GetParam();
    Sway sway(std::string(kDesktop) + huge.outputs, huge.count);
    Program program(sway, huge.arguments);
    EXPECT_EQ(program.process->Wait(60s), std::optional<int>(1));
    const std::string errors = scratch::Read(program.errors);
    EXPECT_TRUE(errors.ends_with(std::string(": ") + huge.says + "\n")) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Scaled, HugeOutputs,
    ::testing::Values(HugeOutput{"SaversSecondOutput",
                                 "output HEADLESS-2 mode 2048x1024 scale 0.0625\n",
                                 2,
                                 {"--saver"},
                                 "cannot cover an output of 32768 x 16384 in black: more than a shared-memory pool "
                                 "holds (2 GiB)"},
                      HugeOutput{"FullScreen",
                                 "output HEADLESS-1 mode 2048x1024 scale 0.0625\n",
                                 1,
                                 {"--fullscreen"},
                                 "the compositor asked for a window of 32768 x 16384 pixels, more than one buffer "
                                 "holds (32768 a side, 2 GiB in all)"}),
    [](const ::testing::TestParamInfo<HugeOutput>& row) { return std::string(row.param.name); });

// The README's idle-daemon line, as swayidle runs it in sway (which, with
// no input device, goes idle by itself): the saver comes on idle, the lock
// timeout after it still runs while the saver is up (swayidle without -w
// does not wait for it), a key ends it, and swayidle does not start it
// again at once.
TEST(Wayland, SwayidleStartsTheSaverAndStillRunsTheLockAfterIt)
{
    Sway sway(kDesktop);
    const std::filesystem::path folder = scratch::Folder() / "swayidle";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    const std::string locked = (folder / "locked").string();
    const std::unique_ptr<testprocess::Process> idle =
        sway.Start({"swayidle", "timeout", "2", "'" + Compositor::Program() + "' --saver", "timeout", "5",
                    "touch '" + locked + "'"},
                   scratch::NewFile("wayland-errors"));
    bool covered = false;
    for (int i = 0; i < 200 && !covered; ++i) {
        std::this_thread::sleep_for(100ms);
        covered = sway.Covered(kDesktopColour);
    }
    ASSERT_TRUE(covered) << "no saver after two seconds idle";
    for (int i = 0; i < 100 && !std::filesystem::exists(locked); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(std::filesystem::exists(locked)) << "the lock's timeout did not run while the saver was up";
    ASSERT_TRUE(sway.Covered(kDesktopColour)) << "the saver is still up when the lock comes";

    // The virtual keyboard must exist before its key is sent.
    const std::unique_ptr<testprocess::Process> key =
        sway.Start({"wtype", "-s", "1500", "a"}, scratch::NewFile("wayland-errors"));
    EXPECT_EQ(key->Wait(20s), std::optional<int>(0));
    for (int i = 0; i < 100 && covered; ++i) {
        covered = sway.Covered(kDesktopColour);
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_FALSE(covered) << "a key ends the saver";
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(sway.Covered(kDesktopColour)) << "started again at once";
    idle->Signal(SIGTERM);
}

// Cage answers xdg-decoration with "the client draws them", and makes
// the window full screen, which has none: the client's own protocol log
// (WAYLAND_DEBUG) shows that the window took libdecor's frame, a title bar
// above the client area, until then.
TEST(Wayland, ACompositorThatLeavesDecorationsToTheClientGetsLibdecorsFrame)
{
    waylandtest::Cage cage;
    Program program(cage, {}, {{"WAYLAND_DEBUG", "client"}});
    // Until the window's geometry is set, a while after its first buffer.
    std::string sent;
    for (int attempt = 0; attempt < 100 && sent.find("set_window_geometry(0, -") == std::string::npos; ++attempt) {
        std::this_thread::sleep_for(100ms);
        sent = scratch::Read(program.errors);
    }
    const std::size_t answer = sent.find("zxdg_toplevel_decoration_v1@");
    ASSERT_NE(answer, std::string::npos) << "xdg-decoration was not asked";
    ASSERT_NE(sent.find(".configure(1)", answer), std::string::npos) << "cage answered otherwise";
    EXPECT_NE(sent.find("set_window_geometry(0, -"), std::string::npos)
        << "no title bar above the client area: " << sent.substr(0, 6000);
    program.process->Signal(SIGTERM);
    EXPECT_EQ(program.process->Wait(20s), std::optional<int>(0));
}

TEST(Wayland, ACompositorThatGoesAwayIsOneLineAndStatusOne)
{
    Sway sway(kDesktop);
    Program program(sway, {});
    ASSERT_TRUE(sway.FindView(PARTICULES_APP_ID, 30s)) << scratch::Read(program.errors);
    sway.Kill();
    EXPECT_EQ(program.process->Wait(20s), std::optional<int>(1));
    const std::string errors = scratch::Read(program.errors);
    EXPECT_NE(errors.find(": lost the connection to the Wayland compositor at " + sway.Name()), std::string::npos)
        << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

// A compositor that goes while the window is starting: after the first
// round trip, when libdecor asks for its globals (hanging_up_compositor.py).
TEST(Wayland, ACompositorThatGoesWhileTheWindowStartsIsOneLineAndStatusOne)
{
    const std::string socket = scratch::File("hanging-up-compositor");
    const std::string ready = scratch::File("hanging-up-compositor.out");
    testprocess::Process compositor({"/usr/bin/python3", PARTICULES_HANGING_UP_COMPOSITOR, socket}, "",
                                    scratch::NewFile("wayland-errors"), ready);
    for (const auto until = std::chrono::steady_clock::now() + 20s;
         scratch::Read(ready) != "ready\n" && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(scratch::Read(ready), "ready\n");
    const std::string errors = scratch::NewFile("wayland-errors");
    testprocess::Process program(
        {PARTICULES_EXE}, "", errors, {},
        {{"WAYLAND_DISPLAY", socket},
         {"XDG_RUNTIME_DIR", scratch::Folder().string()},
         {"LSAN_OPTIONS", std::string("suppressions=\"") + PARTICULES_LSAN_SUPPRESSIONS + "\""}});
    EXPECT_EQ(program.Wait(20s), std::optional<int>(1)) << "an exit, not a crash";
    const std::string said = scratch::Read(errors);
    EXPECT_EQ(said.rfind("particules: lost the connection to the Wayland compositor at " + socket + ": ", 0), 0u)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

#ifdef PARTICULES_MEMCHECK_SUPPRESSIONS

TEST(Wayland, IsCleanUnderMemcheck)
{
    Sway sway(kFloating);
    // Where the compositor's user can read them.
    const std::string suppressions = scratch::File("wayland-memcheck.supp");
    std::filesystem::copy_file(PARTICULES_MEMCHECK_SUPPRESSIONS, suppressions,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(suppressions, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    const std::string errors = scratch::NewFile("wayland-errors");
    const std::unique_ptr<testprocess::Process> program =
        sway.Start({"valgrind", "--error-exitcode=99", "--leak-check=full", "--errors-for-leak-kinds=definite,indirect",
                    "--suppressions=" + suppressions, Compositor::Program()},
                   errors);
    const std::optional<waylandtest::View> view = sway.FindView(PARTICULES_APP_ID, 120s);
    ASSERT_TRUE(view) << scratch::Read(errors);
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(sway.Command(std::string("[app_id=") + PARTICULES_APP_ID + "] kill"));
    const std::optional<int> status = program->Wait(180s);
    ASSERT_TRUE(status) << "the program did not end under valgrind";
    EXPECT_EQ(*status, 0) << scratch::Read(errors);
    EXPECT_NE(scratch::Read(errors).find("ERROR SUMMARY: 0 errors"), std::string::npos) << scratch::Read(errors);
}

#endif

// Weston's headless backend has no seat and no server-side decorations:
// the window is decorated by libdecor, and it shows all the same. Weston
// lets no client read its pixels here, so the client's own protocol log
// (WAYLAND_DEBUG) shows what it sent.
TEST(Wayland, AWestonWithNoInputDevicesShowsTheWindow)
{
    waylandtest::Weston weston;
    const std::string log = scratch::NewFile("wayland-errors");
    const std::unique_ptr<testprocess::Process> program =
        weston.Start({Compositor::Program()}, log, {}, {{"WAYLAND_DEBUG", "client"}});
    std::string sent;
    std::size_t attached = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::this_thread::sleep_for(100ms);
        sent = scratch::Read(log);
        attached = 0;
        for (std::size_t at = sent.find(".attach(wl_buffer@"); at != std::string::npos;
             at = sent.find(".attach(wl_buffer@", at + 1)) {
            ++attached;
        }
        if (attached >= 20) {
            break;
        }
    }
    EXPECT_EQ(sent.find("\"wl_seat\""), std::string::npos) << "this weston has no seat";
    EXPECT_NE(sent.find("set_title(\"Form1\")"), std::string::npos);
    EXPECT_NE(sent.find(std::string("set_app_id(\"") + PARTICULES_APP_ID + "\")"), std::string::npos);
    EXPECT_NE(sent.find("ack_configure("), std::string::npos);
    EXPECT_GE(attached, 20u) << "a tick's dots sent to the compositor, again and again";
    EXPECT_EQ(program->Wait(0ms), std::nullopt) << sent.substr(sent.size() > 2000 ? sent.size() - 2000 : 0);
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(20s), std::optional<int>(0));
}

// With a compositor and an X server both there, which one the window goes
// to.
struct Choice {
    const char* name;
    std::vector<std::string> arguments;
    waylandtest::Environment environment;
    bool wayland;
};

void PrintTo(const Choice& choice, std::ostream* out)
{
    *out << choice.name;
}

class WindowSystemChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(WindowSystemChoice, GoesWhereTheRulesSay)
{
    const Choice& choice = GetParam();
    x11test::Session x11;
    Sway sway(kDesktop);
    const std::string errors = scratch::NewFile("wayland-errors");
    std::vector<std::string> argv{Compositor::Program()};
    argv.insert(argv.end(), choice.arguments.begin(), choice.arguments.end());
    const std::unique_ptr<testprocess::Process> program = sway.Start(argv, errors, x11.Name(), choice.environment);
    if (choice.wayland) {
        EXPECT_TRUE(sway.FindView(PARTICULES_APP_ID, 30s)) << scratch::Read(errors);
        EXPECT_FALSE(x11.FindWindow("Form1", 1s));
    } else if (choice.arguments.empty()) {
        EXPECT_TRUE(x11.FindWindow("Form1", 30s)) << scratch::Read(errors);
        EXPECT_TRUE(sway.Views().empty());
    } else {
        const Census census = CountUntil(x11, x11.Root(), 20s, BothEffects);
        EXPECT_TRUE(BothEffects(census)) << "drawn in X11's root window; " << scratch::Read(errors);
        EXPECT_TRUE(sway.Views().empty());
    }
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

INSTANTIATE_TEST_SUITE_P(
    BothThere, WindowSystemChoice,
    ::testing::Values(Choice{"WaylandFirst", {}, {}, true},
                      Choice{"SdlVideoDriverX11", {}, {{"SDL_VIDEODRIVER", "x11"}}, false},
                      Choice{"SdlVideoDriverWayland", {}, {{"SDL_VIDEODRIVER", "wayland"}}, true},
                      Choice{"RootIsX11s", {"--root"}, {}, false},
                      Choice{"NoCompositorAtWaylandDisplay", {}, {{"WAYLAND_DISPLAY", "wayland-none"}}, false}),
    [](const ::testing::TestParamInfo<Choice>& row) { return std::string(row.param.name); });

// With no window system to be had: one line that says why, status 1.
struct Refusal {
    const char* name;
    std::string display;
    waylandtest::Environment environment;
    const char* says;
};

void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class NoWindowSystem : public ::testing::TestWithParam<Refusal> {};

TEST_P(NoWindowSystem, SaysWhyInOneLine)
{
    const Refusal& refusal = GetParam();
    const std::string errors = scratch::NewFile("wayland-errors");
    waylandtest::Environment environment{{"XDG_RUNTIME_DIR", scratch::Folder().string()}};
    environment.insert(environment.end(), refusal.environment.begin(), refusal.environment.end());
    testprocess::Process program({PARTICULES_EXE}, refusal.display, errors, {}, environment);
    EXPECT_EQ(program.Wait(20s), std::optional<int>(1));
    EXPECT_EQ(scratch::Read(errors), std::string("particules: ") + refusal.says + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Missing, NoWindowSystem,
    ::testing::Values(Refusal{"NoCompositorNoDisplay",
                              "",
                              {{"WAYLAND_DISPLAY", "wayland-none"}},
                              "cannot open a window: no Wayland compositor answers at WAYLAND_DISPLAY "
                              "'wayland-none', and DISPLAY is not set"},
                      Refusal{"WaylandAskedForAndAbsent",
                              ":99",
                              {{"WAYLAND_DISPLAY", "wayland-none"}, {"SDL_VIDEODRIVER", "wayland"}},
                              "cannot connect to the Wayland compositor at wayland-none: No such file or directory"},
                      Refusal{"X11AskedForAndNoDisplay",
                              "",
                              {{"WAYLAND_DISPLAY", "wayland-none"}, {"SDL_VIDEODRIVER", "x11"}},
                              "cannot open a window: SDL_VIDEODRIVER asks for X11, and DISPLAY is not set"}),
    [](const ::testing::TestParamInfo<Refusal>& row) { return std::string(row.param.name); });
