// The program as X11 screen-saver hosts run it: in the root window, in a
// window of another program's, and full screen in a window of its own.
#include "census.h"
#include "frame_match.h"
#include "scratch.h"
#include "wine_prefix.h"
#include "x11_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

}  // namespace

TEST(ScreenSaver, InAnotherProgramsWindowFollowsItsSizeAndEndsWhenItGoes)
{
    x11test::Session session;
    const x11test::XWindow host = session.Cover(100, 50, 600, 400);
    const std::string errors = scratch::NewFile("screen-saver-errors");
    // As xscreensaver's settings run a saver for their preview: the window
    // named wins over the root.
    testprocess::Process program({PARTICULES_EXE, "-root", "-window-id", std::to_string(host)}, session.Name(), errors);
    Census census = CountUntil(session, host, 20s, [](const Census& c) { return ReachesTheLine(c, 400 - 100); });
    ASSERT_TRUE(BothEffects(census)) << scratch::Read(errors);
    ExpectLandingsOn(census, 400);

    session.ResizeCover(host, 800, 560);
    census = CountUntil(session, host, 20s, [](const Census& c) { return ReachesTheLine(c, 560 - 100); });
    ExpectLandingsOn(census, 560, 50);
    const x11test::Geometry g = session.GetGeometry(host);
    EXPECT_EQ(g.x, 100) << "never moved";
    EXPECT_EQ(g.y, 50);
    EXPECT_EQ(g.width, 800) << "never resized";
    EXPECT_EQ(g.height, 560);
    EXPECT_EQ(session.Title(host), "") << "never retitled";

    session.Uncover(host);
    EXPECT_EQ(program.Wait(10s), std::optional<int>(0)) << "a window destroyed under it ends it quietly";
    EXPECT_EQ(scratch::Read(errors), "");
}

TEST(ScreenSaver, AWindowThatDoesNotExistIsNamedInOneLine)
{
    x11test::Session bare(false);
    const std::string errors = scratch::NewFile("screen-saver-errors");
    testprocess::Process program({PARTICULES_EXE, "--window-id", "0x7fffff0"}, bare.Name(), errors);
    EXPECT_EQ(program.Wait(20s), std::optional<int>(1));
    EXPECT_EQ(scratch::Read(errors),
              "particules: cannot draw in window 0x7fffff0 (134217712): there is no such window on "
              "display " +
                  bare.Name() + "\n");
}

TEST(ScreenSaver, BadInputIsStatusTwoWithOneLineThatNamesItAndPointsToTheHelp)
{
    const std::string errors = scratch::NewFile("screen-saver-errors");
    struct Case {
        std::vector<std::string> arguments;
        const char* line;
    };
    const Case cases[] = {
        {{"--window-id"}, "--window-id: needs a window id"},
        {{"--window-id", "12z"}, "--window-id: '12z' is not a window id"},
        {{"-rooot"}, "'-rooot': unknown option"},
        {{"extra"}, "'extra': unexpected argument"},
        {{"--saver", "--root"},
         "--saver covers every screen with a window of its own: not with --root, --window-id or --fullscreen"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> command{PARTICULES_EXE};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        testprocess::Process program(command, "", errors);
        EXPECT_EQ(program.Wait(20s), std::optional<int>(2)) << c.line;
        EXPECT_EQ(scratch::Read(errors), std::string("particules: ") + c.line + " (see --help)\n");
    }
    const std::string out = scratch::File("help.out");
    testprocess::Process help({PARTICULES_EXE, "--help"}, "", errors, out);
    EXPECT_EQ(help.Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(out).rfind(
                  "usage: particules [--root | --window-id ID | --fullscreen | --saver [--idle SECONDS]]\n", 0),
              0u);
    testprocess::Process version({PARTICULES_EXE, "-version"}, "", errors, out);
    EXPECT_EQ(version.Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(out), "particules 1.0.1\n");
    // As coreutils do: what could not be written is a failure.
    for (const char* option : {"--help", "--version"}) {
        testprocess::Process full({PARTICULES_EXE, option}, "", errors, "/dev/full");
        EXPECT_EQ(full.Wait(20s), std::optional<int>(1)) << option;
        EXPECT_EQ(scratch::Read(errors), "particules: standard output: No space left on device\n");
    }
    // Every message starts with the name the program was run by.
    const std::string link = scratch::File("saver");
    std::filesystem::create_symlink(PARTICULES_EXE, link);
    testprocess::Process linked({link, "--bogus"}, "", errors);
    EXPECT_EQ(linked.Wait(20s), std::optional<int>(2));
    EXPECT_EQ(scratch::Read(errors), "saver: '--bogus': unknown option (see --help)\n");
}

namespace {

// The processes whose command line starts with `program`.
int CountProcesses(const std::string& program)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string line = scratch::Read(entry.path() / "cmdline");
        count += line.rfind(program + '\0', 0) == 0 ? 1 : 0;
    }
    return count;
}

}  // namespace

// Debian's xscreensaver, run as a user of its own (it launches nothing as
// root): activated, it runs the program in its window, and deactivated it
// ends it.
TEST(ScreenSaver, XScreenSaverRunsItInItsWindowAndEndsIt)
{
    x11test::Session session;
    // Nobody's home, and a copy of the program that nobody can reach.
    const std::filesystem::path home = scratch::Folder() / "xscreensaver-home";
    const std::string program = scratch::File("particules-hack");
    std::filesystem::create_directories(home);
    std::filesystem::copy_file(PARTICULES_EXE, program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                              std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                              std::filesystem::perms::others_exec);
    std::ofstream(home / ".xscreensaver") << "mode: one\nselected: 0\ntimeout: 0:30:00\nlock: False\nfade: False\n"
                                             "unfade: False\nsplash: False\nprograms: "
                                          << program << " --root \\n\n";
    std::vector<std::string> asUser;
    if (geteuid() == 0) {
        asUser = {"setpriv", "--reuid", "65534", "--regid", "65534", "--clear-groups"};
        ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown((home / ".xscreensaver").c_str(), 65534, 65534), 0);
    }
    const std::vector<std::pair<std::string, std::string>> environment{{"HOME", home.string()}};
    const auto command = [&](std::vector<std::string> words) {
        words.insert(words.begin(), asUser.begin(), asUser.end());
        testprocess::Process tool(words, session.Name(), scratch::NewFile("screen-saver-errors"), {}, environment);
        return tool.Wait(20s);
    };
    testprocess::Process daemon(
        [&] {
            std::vector<std::string> words = asUser;
            words.insert(words.end(), {"xscreensaver", "-no-splash"});
            return words;
        }(),
        session.Name(), scratch::NewFile("screen-saver-errors"), {}, environment);
    bool ready = false;
    for (int attempt = 0; attempt < 100 && !ready; ++attempt) {
        ready = command({"xscreensaver-command", "-time"}) == std::optional<int>(0);
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(ready) << "xscreensaver did not start";

    ASSERT_EQ(command({"xscreensaver-command", "-activate"}), std::optional<int>(0));
    const Census census = CountUntil(session, session.Root(), 30s,
                                     [](const Census& c) { return BothEffects(c) && ReachesTheLine(c, 1024 - 100); });
    EXPECT_EQ(CountProcesses(program), 1) << "the program runs in xscreensaver's window";
    EXPECT_TRUE(BothEffects(census));
    ExpectLandingsOn(census, 1024, 60);

    ASSERT_EQ(command({"xscreensaver-command", "-deactivate"}), std::optional<int>(0));
    int running = 1;
    for (int attempt = 0; attempt < 100 && running != 0; ++attempt) {
        std::this_thread::sleep_for(100ms);
        running = CountProcesses(program);
    }
    EXPECT_EQ(running, 0) << "deactivating ends the program";
    command({"xscreensaver-command", "-exit"});
}

// particules --saver under X11, as an idle daemon (xss-lock, xautolock)
// runs it: one window over the whole screen, over a window that stands for
// a panel, which a jitter of the mouse leaves and an input ends.
struct SaverEnd {
    const char* name;
    std::vector<std::string> xdotool;
};

void PrintTo(const SaverEnd& end, std::ostream* out)
{
    *out << end.name;
}

class SaverUnderX11 : public ::testing::TestWithParam<SaverEnd> {};

TEST_P(SaverUnderX11, CoversTheScreenAndEndsAtInput)
{
    x11test::Session session;
    const x11test::XWindow panel = session.Cover(0, 0, 1280, 30);
    const std::string errors = scratch::NewFile("screen-saver-errors");
    testprocess::Process program({PARTICULES_EXE, "--saver"}, session.Name(), errors);
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> screen;
    const Census census = CaptureUntil(
        [&] {
            screen = session.Capture(session.Root(), width, height);
            return CountPixels(screen, width, height);
        },
        20s, [](const Census& c) { return BothEffects(c) && LandsOn(c, 1024, 60); });
    EXPECT_EQ(census.width, 1280);
    EXPECT_TRUE(BothEffects(census)) << scratch::Read(errors);
    ExpectLandingsOn(census, 1024, 60);
    EXPECT_EQ(std::count(screen.begin(), screen.end(), 0xFFFFFFu), 0) << "the panel does not show through";
    const auto xdotool = [&](std::vector<std::string> words) {
        words.insert(words.begin(), "xdotool");
        testprocess::Process tool(words, session.Name(), scratch::NewFile("screen-saver-errors"));
        return tool.Wait(20s);
    };
    ASSERT_EQ(xdotool({"mousemove_relative", "1", "1"}), std::optional<int>(0));
    EXPECT_EQ(program.Wait(1s), std::nullopt) << "a jitter of one pixel leaves it running";
    ASSERT_EQ(xdotool(GetParam().xdotool), std::optional<int>(0));
    EXPECT_EQ(program.Wait(10s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
    session.Uncover(panel);
}

INSTANTIATE_TEST_SUITE_P(Inputs, SaverUnderX11,
                         ::testing::Values(SaverEnd{"AKey", {"key", "a"}}, SaverEnd{"AClick", {"click", "1"}},
                                           SaverEnd{"AMoveOf60Pixels", {"mousemove_relative", "60", "0"}},
                                           SaverEnd{"AWheelTurn", {"click", "4"}}),
                         [](const ::testing::TestParamInfo<SaverEnd>& row) { return std::string(row.param.name); });

namespace {

// The screen of two monitors of 1280 x 1024 side by side, split: the first
// monitor's capture, and how many of the second's pixels are not black.
struct TwoMonitors {
    framematch::Capture first{1280, 1024, {}};
    long lit = 0;
    // Whether the screen was the two monitors' size.
    bool whole = false;
};

TwoMonitors CaptureTwoMonitors(x11test::Session& session)
{
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> screen = session.Capture(session.Root(), width, height);
    TwoMonitors shown;
    shown.whole = width == 2560 && height == 1024;
    if (!shown.whole) {
        return shown;
    }
    for (int y = 0; y < height; ++y) {
        const auto row = screen.begin() + static_cast<std::ptrdiff_t>(y) * width;
        shown.first.pixels.insert(shown.first.pixels.end(), row, row + 1280);
        shown.lit += std::count_if(row + 1280, row + width, [](std::uint32_t pixel) { return pixel != 0; });
    }
    return shown;
}

}  // namespace

// With two monitors (Xorg's dummy driver), the saver covers both: the
// animation on the first, exactly the frame of a form of its size, and
// black on the second, no pixel of the desktop showing; a key ends it.
TEST(ScreenSaver, OnTwoX11MonitorsTheAnimationIsOnTheFirstAndTheSecondIsBlack)
{
    x11test::Session session(x11test::Session::Manager::Bare, 24, x11test::Session::kTwoMonitors);
    testprocess::Process({"xsetroot", "-solid", "#336699"}, session.Name(), scratch::NewFile("screen-saver-errors"))
        .Wait(20s);
    const std::string errors = scratch::NewFile("screen-saver-errors");
    testprocess::Process program({PARTICULES_EXE, "--saver"}, session.Name(), errors);
    ASSERT_TRUE(session.FindWindow("Form1", 20s)) << scratch::Read(errors);
    std::this_thread::sleep_for(3s);
    std::optional<int> tick;
    long closest = 0;
    for (int attempt = 0; attempt < 10 && !tick; ++attempt) {
        const TwoMonitors shown = CaptureTwoMonitors(session);
        ASSERT_TRUE(shown.whole) << "the screen is 2560 x 1024";
        EXPECT_EQ(shown.lit, 0) << "the second monitor is black, and shows nothing of the desktop";
        tick = framematch::MatchingTick(shown.first, 1280, 1024, 2400, &closest);
    }
    EXPECT_TRUE(tick) << "the first monitor shows no frame of a 1280 x 1024 form; the closest differed in " << closest;
    testprocess::Process({"xdotool", "key", "a"}, session.Name(), scratch::NewFile("screen-saver-errors")).Wait(20s);
    EXPECT_EQ(program.Wait(10s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

namespace {

// Runs `argv` on the session's display: its exit status, within 20 s.
std::optional<int> RunOn(x11test::Session& session, const std::vector<std::string>& argv)
{
    return testprocess::Process(argv, session.Name(), scratch::NewFile("screen-saver-errors")).Wait(20s);
}

// The screen's width, and how many of its pixels right of the first
// monitor (x of 1280 and more) are the desktop's colour, #336699.
std::pair<int, long> DesktopBesideTheFirst(x11test::Session& session)
{
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> screen = session.Capture(session.Root(), width, height);
    long desktop = 0;
    for (int y = 0; y < height; ++y) {
        const auto row = screen.begin() + static_cast<std::ptrdiff_t>(y) * width;
        desktop += std::count(row + std::min(width, 1280), row + width, 0x336699u);
    }
    return {width, desktop};
}

// A change of the monitors that people make in a desktop's settings, the
// monitors it leaves (x, y, width, height), the first the animation's,
// the screen's size; made by xrandr on Xorg's dummy driver.
struct MonitorChange {
    const char* name;
    std::vector<std::vector<std::string>> xrandr;
    std::vector<std::array<int, 4>> monitors;
};

void PrintTo(const MonitorChange& row, std::ostream* out)
{
    *out << row.name;
}

class SaverOnChangingX11Monitors : public testing::TestWithParam<MonitorChange> {};

using Clock = std::chrono::steady_clock;

// The latest tick that the program can have reached at `now`, when it had
// reached `tick` at `then`: its clock never runs ahead of 50 ms a tick but
// for the one tick that it owes when late.
int LatestTick(int tick, Clock::time_point then, Clock::time_point now)
{
    return tick + 2 + static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - then).count() / 50);
}

// What a capture of the saver on some monitors shows.
struct SaverShown {
    // Set when it is the saver as it must be; else what is not so.
    std::optional<int> tick;
    std::string why;
    // When the capture was taken.
    Clock::time_point at;
};

// The screen captured, and whether it shows the saver on `monitors` as
// they are: every pixel but the first monitor's black, and on the first
// the animation's frame for a form of its size, exactly. Without `resized`
// a frame of a tick up to `most`; with it, a frame after that resize, of a
// tick up to the one that the clock allows since `since`. A picture of the
// form as it was before the resize, or one wholly black, is told before
// the long search among the resize's ticks.
SaverShown ShowTheSaverOn(x11test::Session& session, const std::vector<std::array<int, 4>>& monitors, int most,
                          const std::optional<framematch::Resized>& resized = std::nullopt,
                          const std::optional<std::pair<int, Clock::time_point>>& since = std::nullopt)
{
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> screen = session.Capture(session.Root(), width, height);
    SaverShown shown;
    shown.at = Clock::now();
    if (since) {
        most = LatestTick(since->first, since->second, shown.at);
    }
    const auto part = [&](const std::array<int, 4>& m) {
        framematch::Capture crop{m[2], m[3], {}};
        if (m[0] < 0 || m[1] < 0 || m[0] + m[2] > width || m[1] + m[3] > height) {
            return crop;
        }
        for (int y = m[1]; y < m[1] + m[3]; ++y) {
            const auto row = screen.begin() + static_cast<std::ptrdiff_t>(y) * width;
            crop.pixels.insert(crop.pixels.end(), row + m[0], row + m[0] + m[2]);
        }
        return crop;
    };
    const auto lit = [](const framematch::Capture& c) {
        return std::count_if(c.pixels.begin(), c.pixels.end(), [](std::uint32_t p) { return p != 0; });
    };
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (part(monitors[i]).pixels.empty()) {
            shown.why = "the screen of " + std::to_string(width) + " x " + std::to_string(height) + " has no monitor " +
                        std::to_string(i) + " in it";
            return shown;
        }
    }
    for (std::size_t i = 1; i < monitors.size(); ++i) {
        if (const auto n = lit(part(monitors[i])); n != 0) {
            shown.why = "monitor " + std::to_string(i) + " has " + std::to_string(n) + " pixels that are not black";
            return shown;
        }
    }
    const framematch::Capture first = part(monitors[0]);
    if (resized && lit(first) == 0) {
        shown.why = "the first monitor is wholly black";
        return shown;
    }
    if (resized) {
        // A canvas made anew at its old size draws, within the ticks
        // that its fading takes, what it would have drawn without.
        const std::optional<int> old = framematch::MatchingTick(first, resized->width, resized->height, most);
        if (old && resized->width == resized->thenWidth && resized->height == resized->thenHeight) {
            shown.tick = old;
            return shown;
        }
        if (old) {
            shown.why = "the first monitor shows the form as it was before the change";
            return shown;
        }
    }
    long closest = 0;
    shown.tick = resized ? framematch::MatchingTickAfterResize(first, *resized, std::max(most, resized->to))
                         : framematch::MatchingTick(first, monitors[0][2], monitors[0][3], most, &closest);
    if (!shown.tick) {
        shown.why = "the first monitor shows no frame of a form of its size";
        if (!resized) {
            shown.why += "; the closest differed in " + std::to_string(closest);
        }
    }
    return shown;
}

}  // namespace

// The monitors changed while the saver runs, as users change them: it
// goes on, the animation on the first monitor at its new size and every
// other monitor black, no pixel of the desktop; the pointer that the
// server moves when a monitor goes is not the user's.
TEST_P(SaverOnChangingX11Monitors, CoversThemAsTheyAreNow)
{
    x11test::Session session(x11test::Session::Manager::Bare, 24, x11test::Session::kTwoMonitors);
    const auto run = [&](const std::vector<std::string>& argv) { return RunOn(session, argv); };
    ASSERT_EQ(run({"xsetroot", "-solid", "#336699"}), std::optional<int>(0));
    ASSERT_EQ(run({"xrandr", "--output", "DUMMY0", "--primary"}), std::optional<int>(0));
    const std::string errors = scratch::NewFile("screen-saver-errors");
    testprocess::Process program({PARTICULES_EXE, "--saver"}, session.Name(), errors);
    ASSERT_TRUE(session.FindWindow("Form1", 20s)) << scratch::Read(errors);
    const std::vector<std::array<int, 4>> before{{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}};
    // Past the first, nearly black ticks.
    SaverShown shown;
    for (const auto until = Clock::now() + 60s;
         !(shown = ShowTheSaverOn(session, before, 2400), shown.tick && *shown.tick > 20) && Clock::now() < until;) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(shown.tick && *shown.tick > 20) << "before the change: " << shown.why;
    const std::pair<int, Clock::time_point> since{*shown.tick, shown.at};
    for (const std::vector<std::string>& xrandr : GetParam().xrandr) {
        ASSERT_EQ(run(xrandr), std::optional<int>(0)) << testing::PrintToString(xrandr);
    }
    // The canvas is the first monitor's anew, as at a resize, at a tick
    // from the one shown to the last that the clock allows by the time the
    // changes were made and two seconds more to hear of them.
    const std::array<int, 4>& first = GetParam().monitors.front();
    const framematch::Resized resized{1280,     1024,        first[2],
                                      first[3], since.first, LatestTick(since.first, since.second, Clock::now() + 2s)};
    shown = {};
    for (const auto until = Clock::now() + 60s; !shown.tick && Clock::now() < until;) {
        ASSERT_EQ(program.Wait(0ms), std::nullopt) << "the saver ended: " << scratch::Read(errors);
        shown = ShowTheSaverOn(session, GetParam().monitors, 0, resized, since);
        if (!shown.tick) {
            std::this_thread::sleep_for(100ms);
        }
    }
    EXPECT_TRUE(shown.tick) << shown.why;
    ASSERT_EQ(program.Wait(0ms), std::nullopt) << "the saver ended: " << scratch::Read(errors);
    ASSERT_EQ(run({"xdotool", "key", "a"}), std::optional<int>(0));
    EXPECT_EQ(program.Wait(10s), std::optional<int>(0)) << "a key still ends it";
    EXPECT_EQ(scratch::Read(errors), "");
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, SaverOnChangingX11Monitors,
    testing::Values(MonitorChange{"TheSecondGrown",
                                  {{"xrandr", "--addmode", "DUMMY1", "1920x1080"},
                                   {"xrandr", "--output", "DUMMY1", "--mode", "1920x1080", "--pos", "1280x0"}},
                                  {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}}},
                    MonitorChange{"TheFirstSmaller",
                                  {{"xrandr", "--addmode", "DUMMY0", "1024x768"},
                                   {"xrandr", "--output", "DUMMY0", "--mode", "1024x768"}},
                                  {{0, 0, 1024, 768}, {1280, 0, 1280, 1024}}},
                    MonitorChange{"OneToTheLeft",
                                  {{"xrandr", "--output", "DUMMY1", "--left-of", "DUMMY0"}},
                                  {{1280, 0, 1280, 1024}, {0, 0, 1280, 1024}}},
                    MonitorChange{"AnotherPrimary",
                                  {{"xrandr", "--output", "DUMMY1", "--primary"}},
                                  {{1280, 0, 1280, 1024}, {0, 0, 1280, 1024}}},
                    // xrandr moves what is left to the screen's origin.
                    MonitorChange{
                        "TheAnimationsSwitchedOff", {{"xrandr", "--output", "DUMMY0", "--off"}}, {{0, 0, 1280, 1024}}}),
    [](const testing::TestParamInfo<MonitorChange>& row) { return std::string(row.param.name); });

// A window that shows over the animation for a moment and goes: the
// exposure erases the form's canvas, as at a resize to the same size, and
// the first monitor shows the animation's frame again, exactly, nothing of
// the window left.
TEST(ScreenSaver, OnTwoX11MonitorsAWindowOverTheAnimationLeavesItsFrame)
{
    x11test::Session session(x11test::Session::Manager::Bare, 24, x11test::Session::kTwoMonitors);
    const std::string errors = scratch::NewFile("screen-saver-errors");
    testprocess::Process program({PARTICULES_EXE, "--saver"}, session.Name(), errors);
    ASSERT_TRUE(session.FindWindow("Form1", 20s)) << scratch::Read(errors);
    const std::vector<std::array<int, 4>> monitors{{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}};
    SaverShown shown;
    for (const auto until = Clock::now() + 60s;
         !(shown = ShowTheSaverOn(session, monitors, 2400), shown.tick) && Clock::now() < until;) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(shown.tick) << "before the window: " << shown.why;
    const std::pair<int, Clock::time_point> since{*shown.tick, shown.at};
    const x11test::XWindow notification = session.Cover(200, 300, 400, 200);
    const auto white = [&] {
        int width = 0;
        int height = 0;
        const std::vector<std::uint32_t> screen = session.Capture(session.Root(), width, height);
        long count = 0;
        for (int y = 300; y < 500 && y < height; ++y) {
            const auto row = screen.begin() + static_cast<std::ptrdiff_t>(y) * width;
            count += std::count(row + 200, row + 600, 0xFFFFFFu);
        }
        return count;
    };
    long seen = 0;
    for (const auto until = Clock::now() + 20s; (seen = white()) != 400L * 200L && Clock::now() < until;) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(seen, 400L * 200L) << "the window never showed";
    session.Uncover(notification);
    const framematch::Resized erased{1280, 1024,        1280,
                                     1024, since.first, LatestTick(since.first, since.second, Clock::now() + 2s)};
    shown = {};
    for (const auto until = Clock::now() + 60s; !shown.tick && Clock::now() < until;) {
        shown = ShowTheSaverOn(session, monitors, 0, erased, since);
        if (!shown.tick) {
            std::this_thread::sleep_for(100ms);
        }
    }
    EXPECT_TRUE(shown.tick) << shown.why;
    ASSERT_EQ(program.Wait(0ms), std::nullopt) << "the saver ended: " << scratch::Read(errors);
    testprocess::Process({"xdotool", "key", "a"}, session.Name(), scratch::NewFile("screen-saver-errors")).Wait(20s);
    EXPECT_EQ(program.Wait(10s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

// A window that shows over the second monitor for a moment and goes (a
// notification, which no window manager frames) leaves it black again:
// the exposure repaints the black around the form as well as the form.
TEST(ScreenSaver, OnTwoX11MonitorsAWindowThatGoesLeavesTheSecondBlack)
{
    x11test::Session session(x11test::Session::Manager::Bare, 24, x11test::Session::kTwoMonitors);
    const std::string errors = scratch::NewFile("screen-saver-errors");
    testprocess::Process program({PARTICULES_EXE, "--saver"}, session.Name(), errors);
    ASSERT_TRUE(session.FindWindow("Form1", 20s)) << scratch::Read(errors);
    const auto lit = [&] { return CaptureTwoMonitors(session).lit; };
    const auto litBecomes = [&](const std::function<bool(long)>& wanted) {
        for (const auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;
             std::this_thread::sleep_for(50ms)) {
            if (wanted(lit())) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(litBecomes([](long n) { return n == 0; })) << "the second monitor is never all black";
    const x11test::XWindow notification = session.Cover(1280 + 200, 300, 400, 200);
    ASSERT_TRUE(litBecomes([](long n) { return n == 400L * 200L; })) << "the window never showed";
    session.Uncover(notification);
    EXPECT_TRUE(litBecomes([](long n) { return n == 0; }))
        << "the second monitor keeps " << lit() << " pixels of the window that went";
    ASSERT_EQ(program.Wait(0ms), std::nullopt) << "the saver ended: " << scratch::Read(errors);
    testprocess::Process({"xdotool", "key", "a"}, session.Name(), scratch::NewFile("screen-saver-errors")).Wait(20s);
    EXPECT_EQ(program.Wait(10s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

// A monitor plugged in while the saver runs (Xorg's dummy driver's second
// output, turned on by xrandr as a desktop's settings do) is covered in
// black within a second or two, the animation staying on the first.
TEST(ScreenSaver, OnX11AMonitorThatIsPluggedInIsCovered)
{
    x11test::Session session(x11test::Session::Manager::Bare, 24, x11test::Session::kTwoMonitors);
    const auto run = [&](const std::vector<std::string>& argv) { return RunOn(session, argv); };
    ASSERT_EQ(run({"xsetroot", "-solid", "#336699"}), std::optional<int>(0));
    ASSERT_EQ(run({"xrandr", "--output", "DUMMY1", "--off"}), std::optional<int>(0));
    const std::string errors = scratch::NewFile("screen-saver-errors");
    testprocess::Process program({PARTICULES_EXE, "--saver"}, session.Name(), errors);
    ASSERT_TRUE(session.FindWindow("Form1", 20s)) << scratch::Read(errors);
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(run({"xrandr", "--output", "DUMMY1", "--mode", "1280x1024", "--pos", "1280x0"}), std::optional<int>(0));
    // The second monitor's pixels that are the desktop's, until none is.
    const auto uncovered = [&] {
        const auto [width, desktop] = DesktopBesideTheFirst(session);
        return width == 2560 ? desktop : -1;
    };
    long left = uncovered();
    for (const auto until = std::chrono::steady_clock::now() + 5s;
         left != 0 && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(100ms);
        left = uncovered();
    }
    EXPECT_EQ(left, 0) << "the new monitor shows the desktop";
    EXPECT_EQ(program.Wait(0ms), std::nullopt) << "the saver ended: " << scratch::Read(errors);
    // The root's left half is the first monitor, where both effects are.
    const Census census =
        CountUntil(session, session.Root(), 20s, [](const Census& c) { return c.blueLeft > 0 && c.redLeft > 0; });
    EXPECT_GT(census.blueLeft, 0) << "the animation goes on on the first monitor";
    EXPECT_GT(census.redLeft, 0);
    EXPECT_EQ(census.blueRight + census.redRight, 0) << "and nothing of it on the second";
    ASSERT_EQ(run({"xdotool", "key", "a"}), std::optional<int>(0));
    EXPECT_EQ(program.Wait(10s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

// A click ends the saver, even one that a busy machine hands over with a
// change of focus in the same batch of events: the saver stopped while the
// focus goes away and back and the click comes.
TEST(ScreenSaver, AClickThatComesWithAFocusChangeStillEndsIt)
{
    x11test::Session session;
    const std::string errors = scratch::NewFile("screen-saver-errors");
    testprocess::Process program({PARTICULES_EXE, "--saver"}, session.Name(), errors);
    const std::optional<x11test::XWindow> saver = session.FindWindow("Form1", 20s);
    ASSERT_TRUE(saver.has_value()) << scratch::Read(errors);
    std::this_thread::sleep_for(500ms);
    program.Signal(SIGSTOP);
    session.Focus(session.Root());
    session.Focus(*saver);
    testprocess::Process click({"xdotool", "click", "1"}, session.Name(), scratch::NewFile("screen-saver-errors"));
    EXPECT_EQ(click.Wait(20s), std::optional<int>(0));
    program.Signal(SIGCONT);
    EXPECT_EQ(program.Wait(10s), std::optional<int>(0)) << "the click ends it";
    EXPECT_EQ(scratch::Read(errors), "");
}

#ifdef PARTICULES_WIN32_SCR

// particules.scr under Wine, as Windows runs a screen saver: full screen,
// as a preview in a host's window, and its settings box. One display and
// one Wine prefix for them all: a new prefix takes a while to set up.
class WindowsScreenSaver : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        session_ = new x11test::Session;
        wine_ = new WinePrefix("wine-screen-saver");
    }
    static void TearDownTestSuite()
    {
        delete wine_;
        wine_ = nullptr;
        delete session_;
        session_ = nullptr;
    }

    static testprocess::Process Start(const std::vector<std::string>& arguments, const std::string& errors)
    {
        return wine_->Start(arguments, session_->Name(), errors);
    }

    static x11test::Session* session_;
    static WinePrefix* wine_;
};

x11test::Session* WindowsScreenSaver::session_ = nullptr;
WinePrefix* WindowsScreenSaver::wine_ = nullptr;

TEST_F(WindowsScreenSaver, FullScreenCoversTheScreenDrawsAndAMouseMoveEndsIt)
{
    const std::string errors = scratch::NewFile("screen-saver-errors");
    session_->MovePointer(600, 500);
    testprocess::Process saver = Start({PARTICULES_WIN32_SCR, "/s"}, errors);
    const auto window = session_->FindWindow("Form1", 180s);
    ASSERT_TRUE(window) << scratch::Read(errors);
    const x11test::Geometry g = session_->GetGeometry(*window);
    EXPECT_EQ(g.x - g.left, 0);
    EXPECT_EQ(g.y - g.top, 0);
    EXPECT_EQ(g.width, 1280);
    EXPECT_EQ(g.height, 1024);
    const Census census = CountUntil(*session_, *window, 30s, BothEffects);
    EXPECT_TRUE(BothEffects(census));
    ASSERT_FALSE(saver.Wait(500ms)) << "still running while the mouse is still";
    session_->MovePointer(602, 501);
    ASSERT_FALSE(saver.Wait(1s)) << "a jitter of a pixel or two does not end it";
    session_->MovePointer(700, 600);
    EXPECT_EQ(saver.Wait(30s), std::optional<int>(0));
}

TEST_F(WindowsScreenSaver, APreviewDrawsInItsHostAndEndsWhenTheHostGoes)
{
    const std::string handleFile = scratch::File("preview-host.hwnd");
    testprocess::Process host =
        Start({PARTICULES_WIN32_PREVIEW_HOST, handleFile}, scratch::NewFile("screen-saver-errors"));
    const auto hostWindow = session_->FindWindow("PreviewHost", 180s);
    ASSERT_TRUE(hostWindow);
    std::string handle;
    for (int attempt = 0; attempt < 100 && handle.empty(); ++attempt) {
        handle = scratch::Read(handleFile);
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(handle.empty());
    handle.resize(handle.find_first_of("\r\n"));

    const std::string errors = scratch::NewFile("screen-saver-errors");
    testprocess::Process preview = Start({PARTICULES_WIN32_SCR, "/p", handle}, errors);
    // Wine shows no window of one process inside another's: there the
    // preview is a window of its own over the host's client area (on
    // Windows, a child of the host).
    const auto window = session_->FindWindow("Form1", 60s);
    ASSERT_TRUE(window) << scratch::Read(errors);
    const x11test::Geometry client = session_->GetGeometry(*hostWindow);
    x11test::Geometry g;
    for (int attempt = 0; attempt < 100 && (g.x != client.x || g.y != client.y); ++attempt) {
        std::this_thread::sleep_for(50ms);
        g = session_->GetGeometry(*window);
    }
    EXPECT_EQ(g.x, client.x) << "over the host's client area";
    EXPECT_EQ(g.y, client.y);
    EXPECT_EQ(g.width, 320);
    EXPECT_EQ(g.height, 240);
    // The saver as it would cover the 1280 x 1024 screen, shrunk to fit
    // the preview's 320 x 240: both effects, and the exact frame of a tick
    // once the animation is well under way.
    const Census census = CountUntil(*session_, *window, 60s, BothEffects);
    EXPECT_TRUE(BothEffects(census)) << scratch::Read(errors);
    std::this_thread::sleep_for(3s);
    long closest = 0;
    const std::optional<int> tick = framematch::CaptureUntilMatched(
        [&] {
            framematch::Capture capture;
            capture.pixels = session_->Capture(*window, capture.width, capture.height);
            return capture;
        },
        1280, 1024, 2400, 10, &closest, framematch::Shown::Shrunk);
    ASSERT_TRUE(tick) << "no tick drew the preview's pixels; the closest differed in " << closest;
    EXPECT_GT(*tick, 40);

    session_->RequestClose(*hostWindow);
    EXPECT_EQ(host.Wait(30s), std::optional<int>(0));
    EXPECT_EQ(preview.Wait(30s), std::optional<int>(0)) << "the preview ends with its host";
}

// A program of the Windows subsystem has no console: what its command line
// says, and what is wrong with it, come in a message box, with the status
// once it is closed.
TEST_F(WindowsScreenSaver, CommandLinesAreAnsweredInAMessageBox)
{
    struct Case {
        std::vector<std::string> command;
        int status;
    };
    const Case cases[] = {
        {{PARTICULES_WIN32_SCR, "/x"}, 2},
        {{PARTICULES_WIN32_EXE, "--version"}, 0},
        {{PARTICULES_WIN32_EXE, "--bogus"}, 2},
    };
    for (const Case& c : cases) {
        const std::string errors = scratch::NewFile("screen-saver-errors");
        testprocess::Process program = Start(c.command, errors);
        const auto box = session_->FindWindow("particules", 180s);
        ASSERT_TRUE(box) << c.command[1] << ": " << scratch::Read(errors);
        EXPECT_EQ(program.Wait(1s), std::nullopt) << "it waits for the box to be closed";
        session_->RequestClose(*box);
        EXPECT_EQ(program.Wait(30s), std::optional<int>(c.status)) << c.command[1];
    }
}

TEST_F(WindowsScreenSaver, TheSettingsBoxSaysThereAreNoneAndClosingItEndsWithZero)
{
    for (const char* argument : {"/c", ""}) {
        const std::string errors = scratch::NewFile("screen-saver-errors");
        std::vector<std::string> arguments{PARTICULES_WIN32_SCR};
        if (*argument != '\0') {
            arguments.emplace_back(argument);
        }
        testprocess::Process settings = Start(arguments, errors);
        const auto box = session_->FindWindow("particules", 180s);
        ASSERT_TRUE(box) << argument << ": " << scratch::Read(errors);
        session_->RequestClose(*box);
        EXPECT_EQ(settings.Wait(30s), std::optional<int>(0)) << argument;
    }
}

// particules.scr /s under Wine on two monitors (Xorg's dummy driver):
// the window covers both, the animation on the primary monitor, exactly
// the frame of a form of its size, and black on the other; a key ends it.
TEST(WindowsScreenSaverOnTwoMonitors, ShowsTheAnimationOnThePrimaryAndBlackOnTheOther)
{
    x11test::Session session(x11test::Session::Manager::Bare, 24, x11test::Session::kTwoMonitors);
    testprocess::Process({"xsetroot", "-solid", "#336699"}, session.Name(), scratch::NewFile("screen-saver-errors"))
        .Wait(20s);
    const WinePrefix wine("wine-two-monitors");
    const std::string errors = scratch::NewFile("screen-saver-errors");
    testprocess::Process saver = wine.Start({PARTICULES_WIN32_SCR, "/s"}, session.Name(), errors);
    const auto window = session.FindWindow("Form1", 180s);
    ASSERT_TRUE(window) << scratch::Read(errors);
    std::this_thread::sleep_for(3s);
    std::optional<int> tick;
    long closest = 0;
    long lit = 0;
    for (int attempt = 0; attempt < 10 && !tick; ++attempt) {
        const TwoMonitors shown = CaptureTwoMonitors(session);
        ASSERT_TRUE(shown.whole) << "the screen is 2560 x 1024";
        lit = shown.lit;
        tick = framematch::MatchingTick(shown.first, 1280, 1024, 2400, &closest);
    }
    EXPECT_EQ(lit, 0) << "the second monitor is black, and shows nothing of the desktop";
    EXPECT_TRUE(tick) << "the primary monitor shows no frame of a 1280 x 1024 form; the closest differed in "
                      << closest;
    testprocess::Process({"xdotool", "key", "a"}, session.Name(), scratch::NewFile("screen-saver-errors")).Wait(20s);
    EXPECT_EQ(saver.Wait(30s), std::optional<int>(0));
}

// The monitors changed under the saver, as a desktop's settings change
// them: the second plugged in, then grown. Windows (and Wine) tell the
// program, and the saver covers the screen as it is: the animation on the
// primary, black on the other, no pixel of the desktop.
TEST(WindowsScreenSaverOnTwoMonitors, FollowsAMonitorPluggedInAndGrown)
{
    x11test::Session session(x11test::Session::Manager::Bare, 24, x11test::Session::kTwoMonitors);
    const auto run = [&](const std::vector<std::string>& argv) { return RunOn(session, argv); };
    ASSERT_EQ(run({"xsetroot", "-solid", "#336699"}), std::optional<int>(0));
    ASSERT_EQ(run({"xrandr", "--output", "DUMMY1", "--off"}), std::optional<int>(0));
    const WinePrefix wine("wine-changing-monitors");
    const std::string errors = scratch::NewFile("screen-saver-errors");
    testprocess::Process saver = wine.Start({PARTICULES_WIN32_SCR, "/s"}, session.Name(), errors);
    ASSERT_TRUE(session.FindWindow("Form1", 180s)) << scratch::Read(errors);
    // The desktop's pixels beside the first monitor, once none is left.
    const auto uncovered = [&] { return DesktopBesideTheFirst(session); };
    const struct {
        const char* name;
        std::vector<std::string> change;
        int width;
    } changes[] = {
        {"plugged in", {"xrandr", "--output", "DUMMY1", "--mode", "1280x1024", "--pos", "1280x0"}, 2560},
        {"grown", {"xrandr", "--output", "DUMMY1", "--mode", "1920x1080", "--pos", "1280x0"}, 3200},
    };
    ASSERT_EQ(run({"xrandr", "--addmode", "DUMMY1", "1920x1080"}), std::optional<int>(0));
    for (const auto& monitor : changes) {
        SCOPED_TRACE(monitor.name);
        ASSERT_EQ(run(monitor.change), std::optional<int>(0));
        // A full probe of the outputs, which Wine's cheaper query needs.
        ASSERT_EQ(run({"xrandr"}), std::optional<int>(0));
        std::pair<int, long> shown = uncovered();
        for (const auto until = std::chrono::steady_clock::now() + 30s;
             (shown.first != monitor.width || shown.second != 0) && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(100ms);
            shown = uncovered();
        }
        EXPECT_EQ(shown.first, monitor.width) << "the screen is not the monitors' width";
        EXPECT_EQ(shown.second, 0) << "the second monitor shows the desktop";
        ASSERT_EQ(saver.Wait(0ms), std::nullopt) << "the saver ended: " << scratch::Read(errors);
        const Census census =
            CountUntil(session, session.Root(), 30s, [](const Census& c) { return c.blueLeft > 0 && c.redLeft > 0; });
        EXPECT_GT(census.blueLeft + census.redLeft, 0) << "the animation goes on on the primary monitor";
        EXPECT_EQ(census.blueRight + census.redRight, 0) << "and nothing of it on the second";
    }
    testprocess::Process({"xdotool", "key", "a"}, session.Name(), scratch::NewFile("screen-saver-errors")).Wait(20s);
    EXPECT_EQ(saver.Wait(30s), std::optional<int>(0));
}

#endif
