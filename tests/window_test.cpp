// The real program in a real X server: its window, its dots, a resize,
// and a close request through the window manager.
#include "census.h"
#include "frame_match.h"
#include "scratch.h"
#include "wine_prefix.h"
#include "x11_requests.h"
#include "x11_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int programs = 0;
        stderrPath_ = scratch::File("program-" + std::to_string(++programs) + ".err");
        started_ = std::chrono::steady_clock::now();
        program_.emplace(std::vector<std::string>{PARTICULES_EXE}, session_.Name(), stderrPath_);
        // Generous: a loaded machine may take long to start three programs.
        const auto found = session_.FindWindow("Form1", 60s);
        ASSERT_TRUE(found) << "no window titled Form1 appeared; stderr: " << scratch::Read(stderrPath_);
        window_ = *found;
    }

    // Closes the window through the window manager; the program must end
    // with status 0 and say nothing.
    void CloseAndExpectCleanExit()
    {
        session_.RequestClose(window_);
        const std::optional<int> status = program_->Wait(20s);
        ASSERT_TRUE(status) << "the program did not end after the close request";
        EXPECT_EQ(*status, 0) << scratch::Read(stderrPath_);
        EXPECT_EQ(scratch::Read(stderrPath_), "");
    }

    x11test::Session session_;
    std::chrono::steady_clock::time_point started_;
    std::string stderrPath_;
    std::optional<testprocess::Process> program_;
    x11test::XWindow window_ = 0;
};

}  // namespace

TEST_F(Window, OpensItsOuterFrameAt261By252Sized696By480)
{
    // The window manager may still be settling the frame: give it a moment.
    x11test::Geometry g;
    for (int attempt = 0; attempt < 100; ++attempt) {
        g = session_.GetGeometry(window_);
        if (g.x - g.left == 261 && g.y - g.top == 252 && g.width + g.left + g.right == 696 &&
            g.height + g.top + g.bottom == 480) {
            break;
        }
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_GT(g.top, 0) << "openbox gives the window a caption";
    EXPECT_EQ(g.x - g.left, 261);
    EXPECT_EQ(g.y - g.top, 252);
    EXPECT_EQ(g.width + g.left + g.right, 696);
    EXPECT_EQ(g.height + g.top + g.bottom, 480);
    CloseAndExpectCleanExit();
}

// An X11 dock matches a window to its launcher, and so to its icon, by the
// class of its WM_CLASS and the desktop entry's StartupWMClass.
TEST_F(Window, ItsWindowClassIsTheDesktopEntrys)
{
    std::ifstream entry(PARTICULES_DESKTOP_ENTRY);
    std::string line;
    std::string startup;
    while (std::getline(entry, line)) {
        if (line.rfind("StartupWMClass=", 0) == 0) {
            startup = line.substr(line.find('=') + 1);
        }
    }
    EXPECT_FALSE(startup.empty()) << "the desktop entry names no StartupWMClass";
    EXPECT_EQ(session_.WindowClass(window_), startup);
    CloseAndExpectCleanExit();
}

// Docks and task switchers pick the icon's size they show: every size of
// the icon set is there.
TEST_F(Window, ItsIconHasEverySizeFrom16To256)
{
    std::vector<int> sizes = session_.IconSizes(window_);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64, 128, 256}));
    CloseAndExpectCleanExit();
}

TEST_F(Window, TheFountainLandsOnTheNewGroundLineAfterAResize)
{
    // At 480 high the fountain lands on 380; a landing overshoots the line
    // by at most its last step, 28 pixels at the fastest, plus the dot.
    constexpr int kOvershoot = 30;
    // A flight thrown under the old size that falls on to the lower line
    // comes down at up to 44 pixels a step.
    constexpr int kOvershootAfter = 50;
    std::this_thread::sleep_for(2s);
    const Census before = Count(session_, window_);
    ASSERT_TRUE(ReachesTheLine(before, 380)) << "landed dots by now";
    ExpectLandingsOnTheLine(before, 380, kOvershoot);

    const x11test::Geometry g = session_.GetGeometry(window_);
    const int outerHeight = 640;
    session_.ResizeClient(window_, g.width, outerHeight - static_cast<int>(g.top + g.bottom));
    const int ground = outerHeight - 100;

    const Census after = CountUntil(session_, window_, 20s, [&](const Census& c) { return ReachesTheLine(c, ground); });
    EXPECT_EQ(after.height, outerHeight - static_cast<int>(g.top + g.bottom));
    ExpectLandingsOnTheLine(after, ground, kOvershootAfter);
    CloseAndExpectCleanExit();
}

// On a 16-bit screen the window's surface does not have the canvas's
// layout: the canvas is memory of its own, blitted to the window at each
// tick, and shows the same.
TEST(WindowOnA16BitScreen, ShowsBothEffectsLandingOnTheGroundLine)
{
    x11test::Session session(true, 16);
    const std::string errors = scratch::File("sixteen-bits.err");
    testprocess::Process program({PARTICULES_EXE}, session.Name(), errors);
    const auto window = session.FindWindow("Form1", 60s);
    ASSERT_TRUE(window) << scratch::Read(errors);
    const Census census =
        CountUntil(session, *window, 20s, [](const Census& c) { return BothEffects(c) && ReachesTheLine(c, 380); });
    EXPECT_TRUE(BothEffects(census));
    EXPECT_EQ(census.blueRight, 0) << "the fountain stays left of the middle";
    ExpectLandingsOnTheLine(census, 380);
    session.RequestClose(*window);
    EXPECT_EQ(program.Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

TEST_F(Window, KeepsDrawingThroughAStormOfResizesMinimisingAndCovering)
{
    const x11test::Geometry g = session_.GetGeometry(window_);
    const int sizes[][2] = {{300, 200}, {1000, 700}, {1, 1}, {640, 90}, {50, 900}, {800, 500}};
    for (int round = 0; round < 3; ++round) {
        for (const auto& size : sizes) {
            session_.ResizeClient(window_, size[0], size[1]);
            std::this_thread::sleep_for(30ms);
        }
        session_.Iconify(window_);
        std::this_thread::sleep_for(300ms);
        session_.Restore(window_);
        std::this_thread::sleep_for(100ms);
    }
    session_.ResizeClient(window_, g.width, g.height);
    std::this_thread::sleep_for(500ms);

    // A window over the fountain, then gone: the part it hid comes back
    // black (no paint handler), and the fountain fills it again.
    const x11test::XWindow cover = session_.Cover(g.x, g.y, g.width / 2, g.height);
    std::this_thread::sleep_for(500ms);
    session_.Uncover(cover);
    const Census census =
        CountUntil(session_, window_, 20s, [](const Census& c) { return c.blueLeft > 100 && c.redRight > 0; });
    EXPECT_GT(census.blueLeft, 100) << "the fountain is drawn again";
    EXPECT_GT(census.redRight, 0);
    ASSERT_FALSE(program_->Wait(0ms)) << "the program is still running";
    CloseAndExpectCleanExit();
}

// Iconified, the window is shown nothing; restored, it is exposed, which
// erases it, and from then on it shows the animation's frames exactly, as
// erased at the tick of its exposure: the animation went on meanwhile.
TEST_F(Window, RestoredAfterBeingIconifiedShowsTheAnimationErasedWhenExposed)
{
    std::this_thread::sleep_for(2s);
    session_.Iconify(window_);
    std::this_thread::sleep_for(3s);
    session_.Restore(window_);
    // The ticks so far, at most: late ticks are not made up.
    const auto elapsed = std::chrono::steady_clock::now() - started_;
    const int ticks = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 50);
    std::this_thread::sleep_for(1s);

    std::optional<int> tick;
    for (int attempt = 0; attempt < 5 && !tick; ++attempt) {
        framematch::Capture shown;
        shown.pixels = session_.Capture(window_, shown.width, shown.height);
        const framematch::Resized erased{696, 480, 696, 480, std::max(ticks - 80, 1), ticks + 5};
        tick = framematch::MatchingTickAfterResize(shown, erased, erased.to + 60);
    }
    EXPECT_TRUE(tick) << "no frame erased at a tick up to " << ticks << " is what the window shows";
    CloseAndExpectCleanExit();
}

// While nobody can see the window (wholly covered by a window that no
// window manager frames, iconified, unmapped) the program puts no image on
// it, as the X server's own record of its requests shows; seen again, it
// presents again. Each case is waited out for two seconds, some forty
// ticks, from the moment the program has stopped. (SDL tells an unmap as
// both hidden and minimised, so an iconified window is either.)
TEST_F(Window, PresentsNothingWhileNobodySeesIt)
{
    x11test::ImageRequests images(session_.Name(), window_);
    // No new image for half a second (ten ticks), within `limit`.
    const auto stops = [&](std::chrono::milliseconds limit) {
        std::int64_t last = images.Count();
        auto quietSince = std::chrono::steady_clock::now();
        for (const auto until = quietSince + limit; std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(50ms);
            if (const std::int64_t now = images.Count(); now != last) {
                last = now;
                quietSince = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - quietSince >= 500ms) {
                return true;
            }
        }
        return false;
    };
    // Ten new images within `limit`.
    const auto presents = [&](std::chrono::milliseconds limit) {
        const std::int64_t from = images.Count();
        for (const auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;
             std::this_thread::sleep_for(20ms)) {
            if (images.Count() >= from + 10) {
                return true;
            }
        }
        return false;
    };
    x11test::XWindow cover = 0;
    const auto xdotool = [&](const char* command) {
        testprocess::Process({"xdotool", command, "--sync", std::to_string(window_)}, session_.Name(),
                             scratch::NewFile("xdotool-errors"))
            .Wait(20s);
    };
    const struct {
        const char* name;
        std::function<void()> hide;
        std::function<void()> show;
    } cases[] = {
        {"covered", [&] { cover = session_.Cover(0, 0, 1280, 1024); }, [&] { session_.Uncover(cover); }},
        {"iconified", [&] { session_.Iconify(window_); }, [&] { session_.Restore(window_); }},
        {"unmapped", [&] { xdotool("windowunmap"); }, [&] { xdotool("windowmap"); }},
    };
    for (const auto& unseen : cases) {
        SCOPED_TRACE(unseen.name);
        ASSERT_TRUE(presents(20s)) << "the window seen, the program presents nothing";
        unseen.hide();
        ASSERT_TRUE(stops(10s)) << "it goes on presenting to the window that nobody sees";
        const std::int64_t hidden = images.Count();
        std::this_thread::sleep_for(2s);
        EXPECT_EQ(images.Count(), hidden) << "images put while nobody sees the window";
        unseen.show();
        EXPECT_TRUE(presents(20s)) << "seen again, it presents nothing";
    }
    ASSERT_FALSE(program_->Wait(0ms)) << "the program is still running";
    CloseAndExpectCleanExit();
}

// SIGINT (Ctrl+C in a terminal) and SIGTERM (a desktop's logout) end the
// program as a close does, between two ticks, however long the wait for
// the next one.
class WindowSignal : public Window, public ::testing::WithParamInterface<int> {};

TEST_P(WindowSignal, EndsTheProgramWithStatusZeroAndNothingSaid)
{
    std::this_thread::sleep_for(300ms);
    program_->Signal(GetParam());
    const std::optional<int> status = program_->Wait(10s);
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_EQ(*status, 0) << scratch::Read(stderrPath_);
    EXPECT_EQ(scratch::Read(stderrPath_), "");
}

INSTANTIATE_TEST_SUITE_P(QuitSignals, WindowSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& signal) {
                             return signal.param == SIGTERM ? std::string("SIGTERM") : std::string("SIGINT");
                         });

TEST_F(Window, EndsWithOneLineAndAFailureStatusWhenTheXServerDies)
{
    std::this_thread::sleep_for(500ms);
    session_.KillServer();
    const std::optional<int> status = program_->Wait(30s);
    ASSERT_TRUE(status) << "the program hangs without its display";
    EXPECT_EQ(*status, 1) << "an exit, not a signal";
    const std::string text = scratch::Read(stderrPath_);
    EXPECT_EQ(text, "particules: lost the connection to the display " + session_.Name() + "\n");
}

// An X server that dies while the program starts (SDL's first requests,
// the window's making, the first frame) is one line and status 1 too,
// whatever the moment.
TEST(WindowProgram, AnXServerThatDiesWhileItStartsIsOneLineAndStatusOne)
{
    for (const auto after : {0ms, 10ms, 20ms, 30ms, 40ms, 50ms, 60ms, 80ms, 120ms, 200ms}) {
        SCOPED_TRACE(std::to_string(after.count()) + " ms after the start");
        x11test::Session session;
        const std::string errors = scratch::NewFile("dying-server-errors");
        testprocess::Process program({PARTICULES_EXE}, session.Name(), errors);
        std::this_thread::sleep_for(after);
        session.KillServer();
        EXPECT_EQ(program.Wait(30s), std::optional<int>(1));
        const std::string said = scratch::Read(errors);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(said.rfind("particules: ", 0), 0u) << said;
        EXPECT_NE(said.find(session.Name()), std::string::npos) << "the display is not named: " << said;
    }
}

// Another client that destroys the program's window leaves it nothing to
// draw on: one line that says so, and status 1; also when the window was
// wholly covered first, so that the program presented nothing to it.
class DestroyedWindow : public testing::TestWithParam<bool> {};

TEST_P(DestroyedWindow, IsOneLineAndStatusOne)
{
    x11test::Session session;
    const std::string errors = scratch::NewFile("destroyed-window-errors");
    testprocess::Process program({PARTICULES_EXE}, session.Name(), errors);
    const std::optional<x11test::XWindow> window = session.FindWindow("Form1", 20s);
    ASSERT_TRUE(window) << scratch::Read(errors);
    const auto xdotool = [&](const std::string& command) {
        return testprocess::Process({"xdotool", command, std::to_string(*window)}, session.Name(),
                                    scratch::NewFile("destroyed-window-errors"))
            .Wait(20s);
    };
    if (GetParam()) {
        session.Cover(0, 0, 2000, 2000);
        // Covered, it is presented nothing: a second of ticks with no
        // image put to it.
        EXPECT_EQ(program.Wait(1s), std::nullopt) << scratch::Read(errors);
    }
    ASSERT_EQ(xdotool("windowclose"), std::optional<int>(0));
    EXPECT_EQ(program.Wait(20s), std::optional<int>(1));
    EXPECT_EQ(scratch::Read(errors),
              "particules: the window was destroyed by another program on the display " + session.Name() + "\n");
}

INSTANTIATE_TEST_SUITE_P(WindowProgram, DestroyedWindow, testing::Bool(), [](const testing::TestParamInfo<bool>& row) {
    return std::string(row.param ? "CoveredFirst" : "Shown");
});

TEST(WindowProgram, WithoutADisplayEndsWithOneLineOnStandardError)
{
    const std::string errors = scratch::File("no-display.err");
    testprocess::Process program(std::vector<std::string>{PARTICULES_EXE}, "", errors);
    const std::optional<int> status = program.Wait(20s);
    ASSERT_TRUE(status);
    EXPECT_NE(*status, 0);
    const std::string text = scratch::Read(errors);
    EXPECT_NE(text.find("cannot open a window"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

// A display that cannot be opened is one line that names it and gives the
// reason: no server there (and no word from a Wayland library that was
// never asked for), or one that refuses the connection (Xlib's own lines
// about it kept off the terminal).
TEST(WindowProgram, ADisplayThatCannotBeOpenedIsNamedInOneLineWithTheReason)
{
    int number = 4000;
    const auto taken = [](int n) {
        return std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
               std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock");
    };
    while (taken(number)) {
        ++number;
    }
    const std::string display = ":" + std::to_string(number);
    const std::string errors = scratch::File("absent-display.err");
    const auto run = [&] {
        testprocess::Process program(std::vector<std::string>{"env", "-u", "XDG_RUNTIME_DIR", PARTICULES_EXE}, display,
                                     errors, {}, {{"XAUTHORITY", scratch::File("no-such-authority")}});
        return program.Wait(20s);
    };
    EXPECT_EQ(run(), std::optional<int>(1));
    EXPECT_EQ(scratch::Read(errors), "particules: cannot open display " + display + ": no X server answers there\n");

    // A server that wants a cookie the program does not have.
    const std::string cookies = scratch::File("cookies");
    testprocess::Process xauth({"xauth", "-f", cookies, "add", display, ".", "0123456789abcdef0123456789abcdef"}, "");
    ASSERT_EQ(xauth.Wait(20s), std::optional<int>(0));
    testprocess::Process server({"Xvfb", display, "-auth", cookies, "-nolisten", "tcp"}, "");
    for (int attempt = 0; attempt < 200 && !taken(number); ++attempt) {
        std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(run(), std::optional<int>(1));
    EXPECT_EQ(scratch::Read(errors), "particules: cannot open display " + display +
                                         ": Authorization required, but no authorization protocol specified\n");
    std::filesystem::remove(errors);
}

// A termination that comes while the window waits to be framed (with no
// window manager, for the whole second that it waits) still ends the
// program, as it does later on.
TEST(WindowProgram, ATerminationDuringStartUpIsNotLost)
{
    x11test::Session bare(false);
    const std::string errors = scratch::File("start-up.err");
    testprocess::Process program(std::vector<std::string>{PARTICULES_EXE}, bare.Name(), errors);
    ASSERT_TRUE(bare.FindWindow("Form1", 60s)) << scratch::Read(errors);
    program.Signal(SIGTERM);
    const std::optional<int> status = program.Wait(10s);
    ASSERT_TRUE(status) << "the program went on after SIGTERM";
    EXPECT_EQ(*status, 0) << scratch::Read(errors);
    std::filesystem::remove(errors);
}

namespace {

// Whether process `pid` has a socket open (its first connection to a
// display) by `timeout`.
bool HasASocket(int pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            if (std::filesystem::read_symlink(entry.path(), error).string().rfind("socket:", 0) == 0) {
                return true;
            }
        }
        std::this_thread::sleep_for(1ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

}  // namespace

// SIGTERM ends the program with status 0 whenever it comes once main() has
// begun: while the icons are drawn, as the display is opened, while the
// window or the wait for the idle time is made ready.
TEST(WindowProgram, ATerminationAtAnyMomentOfStartUpEndsWithStatusZero)
{
    x11test::Session session;
    const std::string errors = scratch::File("start-up-moments.err");
    enum class Moment : std::uint8_t { MainBegun, Connected, Connected100ms };
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--saver", "--idle", "300"}}) {
        for (const Moment moment : {Moment::MainBegun, Moment::Connected, Moment::Connected100ms}) {
            SCOPED_TRACE(testing::Message()
                         << "options: " << testing::PrintToString(options) << ", moment " << static_cast<int>(moment));
            std::vector<std::string> argv{PARTICULES_EXE};
            argv.insert(argv.end(), options.begin(), options.end());
            testprocess::Process program(argv, session.Name(), errors);
            ASSERT_TRUE(program.HoldsSigterm(30s)) << scratch::Read(errors);
            if (moment != Moment::MainBegun) {
                ASSERT_TRUE(HasASocket(program.Pid(), 30s)) << scratch::Read(errors);
                EXPECT_TRUE(program.HoldsSigterm(0ms)) << "SIGTERM is let through once the display is open";
            }
            if (moment == Moment::Connected100ms) {
                std::this_thread::sleep_for(100ms);
            }
            program.Signal(SIGTERM);
            EXPECT_EQ(program.Wait(20s), std::optional<int>(0));
            EXPECT_EQ(scratch::Read(errors), "");
        }
    }
    std::filesystem::remove(errors);
}

// A display that took the connection and never answers (a hung X server
// or compositor at start-up) keeps the program in a call that takes no
// signal: SIGTERM still ends it, with status 0 and nothing said, within the
// few seconds that it is given to come to its own wait.
TEST(WindowProgram, ADisplayThatNeverAnswersStillEndsWithZeroOnSigterm)
{
    const std::string errors = scratch::File("never-answers.err");
    const std::string socket = scratch::File("never-answers");
    const std::string ready = scratch::File("never-answers.out");
    testprocess::Process mute({"/usr/bin/python3", "-c",
                               "import socket, sys, time\n"
                               "server = socket.socket(socket.AF_UNIX)\n"
                               "server.bind(sys.argv[1])\n"
                               "server.listen(8)\n"
                               "print('ready', flush=True)\n"
                               "held = []\n"
                               "while True:\n"
                               "    held.append(server.accept())\n",
                               socket},
                              "", scratch::NewFile("never-answers-errors"), ready);
    for (const auto until = std::chrono::steady_clock::now() + 20s;
         scratch::Read(ready) != "ready\n" && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(scratch::Read(ready), "ready\n");
    x11test::Session session(false);
    session.Freeze();
    // Thawed however the test ends: the session's own connection closes.
    const std::unique_ptr<x11test::Session, void (*)(x11test::Session*)> thawing(
        &session, [](x11test::Session* frozen) { frozen->Thaw(); });
    for (const bool wayland : {true, false}) {
        for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--saver", "--idle", "300"}}) {
            SCOPED_TRACE(testing::Message() << (wayland ? "a Wayland compositor" : "an X server") << ", options "
                                            << testing::PrintToString(options));
            std::vector<std::string> argv{PARTICULES_EXE};
            argv.insert(argv.end(), options.begin(), options.end());
            const std::vector<std::pair<std::string, std::string>> environment =
                wayland
                    ? std::vector<std::pair<std::string, std::string>>{{"WAYLAND_DISPLAY", socket},
                                                                       {"XDG_RUNTIME_DIR", scratch::Folder().string()}}
                    : std::vector<std::pair<std::string, std::string>>{};
            testprocess::Process program(argv, wayland ? "" : session.Name(), errors, {}, environment);
            ASSERT_TRUE(HasASocket(program.Pid(), 30s));
            std::this_thread::sleep_for(1s);
            const auto asked = std::chrono::steady_clock::now();
            program.Signal(SIGTERM);
            EXPECT_EQ(program.Wait(20s), std::optional<int>(0));
            EXPECT_TRUE(std::chrono::steady_clock::now() - asked < 10s) << "it waited for the display";
            EXPECT_EQ(scratch::Read(errors), "");
        }
    }
    mute.Signal(SIGTERM);
}

// i3 as its users have it, with its config's header line and no bar: the
// one window's tile is the whole screen less i3's title bar (an old
// config's error bar and i3bar above and below it took 76 pixels).
TEST(WindowUnderI3, IsTiledOverTheScreenLessTheTitleBar)
{
    x11test::Session session(x11test::Session::Manager::I3);
    const std::string errors = scratch::NewFile("i3-window-errors");
    testprocess::Process program({PARTICULES_EXE}, session.Name(), errors);
    const std::optional<x11test::XWindow> window = session.FindWindow("Form1", 60s);
    ASSERT_TRUE(window) << scratch::Read(errors);
    x11test::Geometry geometry;
    for (const auto until = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < until && geometry.height < 990; std::this_thread::sleep_for(100ms)) {
        geometry = session.GetGeometry(*window);
    }
    EXPECT_LE(geometry.y, 30) << "a bar above the tile";
    EXPECT_GE(geometry.y + geometry.height, 1020) << "a bar below the tile";
    EXPECT_GE(geometry.width, 1270);
}

#ifdef PARTICULES_MEMCHECK_SUPPRESSIONS

// A short run of the real program under valgrind's memcheck, closed by the
// window manager: no invalid access, and no leak of its own at exit.
TEST(WindowProgram, IsCleanUnderMemcheck)
{
    x11test::Session session;
    const std::string errors = scratch::File("memcheck.err");
    testprocess::Process program({"valgrind", "--error-exitcode=99", "--leak-check=full",
                                  "--errors-for-leak-kinds=definite,indirect",
                                  std::string("--suppressions=") + PARTICULES_MEMCHECK_SUPPRESSIONS, PARTICULES_EXE},
                                 session.Name(), errors);
    const auto found = session.FindWindow("Form1", 120s);
    ASSERT_TRUE(found) << scratch::Read(errors);
    std::this_thread::sleep_for(3s);
    session.RequestClose(*found);
    const std::optional<int> status = program.Wait(180s);
    ASSERT_TRUE(status) << "the program did not end under valgrind";
    EXPECT_EQ(*status, 0) << scratch::Read(errors);
}

#endif

#ifdef PARTICULES_WIN32_EXE

// The native 32-bit Windows program under Wine, in a Wine prefix of its own:
// its frames, a minimising, and a close.
// What Wine's bitblt channel says of each blit that a program asks for.
constexpr char kBlit[] = "trace:bitblt:NtGdiStretchBlt";

TEST(WindowsProgram, UnderWineShowsBothEffectsGoesOnMinimisedAndEndsWithZeroOnAClose)
{
    x11test::Session session;
    const WinePrefix wine("wine-prefix");
    const std::string errors = scratch::File("wine.err");
    {
        // Wine's trace of its blits says what the program presents.
        testprocess::Process program = wine.Start({PARTICULES_WIN32_EXE}, session.Name(), errors, {}, "trace+bitblt");
        const auto blits = [&] {
            const std::string said = scratch::Read(errors);
            long count = 0;
            for (std::size_t at = said.find(kBlit); at != std::string::npos; at = said.find(kBlit, at + 1)) {
                ++count;
            }
            return count;
        };
        // A new prefix is set up first, which takes a while.
        const auto found = session.FindWindow("Form1", 180s);
        ASSERT_TRUE(found) << "no window titled Form1";

        const Census census = CountUntil(session, *found, 30s, BothEffects);
        EXPECT_GT(census.blueLeft, 0);
        EXPECT_GT(census.redRight, 0);
        EXPECT_EQ(census.blueRight, 0);

        // GDI shows the canvas that the other backends draw: the client
        // area is a frame of the animation for a form of 696 x 480, once
        // it is well under way (the first ticks are nearly black).
        std::this_thread::sleep_for(3s);
        long closest = 0;
        const std::optional<int> tick = framematch::CaptureUntilMatched(
            [&] {
                framematch::Capture capture;
                capture.pixels = session.Capture(*found, capture.width, capture.height);
                return capture;
            },
            696, 480, 2400, 10, &closest);
        ASSERT_TRUE(tick) << "no tick drew the window's pixels; the closest differed in " << closest;
        EXPECT_GT(*tick, 40) << "the frame of a tick after three seconds";

        // Minimised, it is presented nothing (not a blit in three seconds,
        // some sixty ticks, from the moment it stopped), and its form keeps
        // its size (not the icon's): restored, it shows the canvas, which
        // went on as it was, a frame well past the last, exactly.
        EXPECT_GT(blits(), 0) << "no blit in Wine's trace while the window is seen";
        session.Iconify(*found);
        long last = blits();
        auto quietSince = std::chrono::steady_clock::now();
        for (const auto until = quietSince + 20s;
             std::chrono::steady_clock::now() < until && std::chrono::steady_clock::now() - quietSince < 500ms;
             std::this_thread::sleep_for(50ms)) {
            if (const long now = blits(); now != last) {
                last = now;
                quietSince = std::chrono::steady_clock::now();
            }
        }
        std::this_thread::sleep_for(3s);
        EXPECT_EQ(blits(), last) << "blits while the window was minimised";
        session.Restore(*found);
        std::this_thread::sleep_for(1s);
        const std::optional<int> restored = framematch::CaptureUntilMatched(
            [&] {
                framematch::Capture capture;
                capture.pixels = session.Capture(*found, capture.width, capture.height);
                return capture;
            },
            696, 480, 2400, 10, &closest);
        ASSERT_TRUE(restored) << "no tick drew the restored window; the closest differed in " << closest;
        EXPECT_GT(*restored, *tick + 40) << "the animation went on while the window was minimised";

        session.RequestClose(*found);
        const std::optional<int> status = program.Wait(60s);
        ASSERT_TRUE(status) << "the program did not end after the close request";
        EXPECT_EQ(*status, 0);
    }
}

// On a monitor of 144 or 192 DPI (Wine's LogPixels), the program, aware of
// each monitor's DPI, makes its window the form's size in the monitor's
// pixels (1044 x 720 at 144), and shows each form pixel as a block of
// them: the client area is the form's frame scaled by nearest neighbour.
// So does the screen saver, whose form is the screen's size at 96 DPI.
// Unaware, the system would leave them at the monitor's pixels (Wine) or
// stretch them with blending (Windows).
struct DpiRow {
    const char* name;
    int dpi;
    bool saver;
};

void PrintTo(const DpiRow& row, std::ostream* out)
{
    *out << row.name;
}

class WindowsProgramAtDpi : public ::testing::TestWithParam<DpiRow> {};

TEST_P(WindowsProgramAtDpi, ShowsEachFormPixelAsABlockOfTheMonitorsPixels)
{
    const int dpi = GetParam().dpi;
    const bool saver = GetParam().saver;
    const int scale = dpi * 120 / 96;
    x11test::Session session(x11test::Session::Manager::Openbox, 24, "1920x1440");
    const WinePrefix wine(std::string("wine-dpi-prefix-") + GetParam().name);
    const std::string errors = scratch::NewFile("wine-dpi-errors");
    ASSERT_EQ(wine.Start({"reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                          std::to_string(dpi), "/f"},
                         session.Name(), errors)
                  .Wait(180s),
              std::optional<int>(0))
        << scratch::Read(errors);
    testprocess::Process program = saver ? wine.Start({PARTICULES_WIN32_SCR, "/s"}, session.Name(), errors)
                                         : wine.Start({PARTICULES_WIN32_EXE}, session.Name(), errors);
    const auto found = session.FindWindow("Form1", 180s);
    ASSERT_TRUE(found) << scratch::Read(errors);
    const x11test::Geometry client = session.GetGeometry(*found);
    // The designed window's outer size is the form's at the DPI, its
    // client area that less the frame that Wine draws around it at the
    // DPI; the saver's is the screen.
    const int formWidth = saver ? 1920 * 96 / dpi : 696;
    const int formHeight = saver ? 1440 * 96 / dpi : 480;
    if (saver) {
        EXPECT_EQ(client.width, 1920);
        EXPECT_EQ(client.height, 1440);
    } else {
        EXPECT_LE(client.width, 696 * dpi / 96);
        EXPECT_GT(client.width, (696 - 16) * dpi / 96);
        EXPECT_LE(client.height, 480 * dpi / 96);
        EXPECT_GT(client.height, (480 - 60) * dpi / 96);
    }

    // The blocks fill the client area but for what its size at 96 DPI,
    // rounded down, leaves over: a column or a row at most.
    const int shownWidth = (client.width * 96 / dpi * scale + 60) / 120;
    const int shownHeight = (client.height * 96 / dpi * scale + 60) / 120;
    std::this_thread::sleep_for(3s);
    long closest = 0;
    const std::optional<int> tick = framematch::CaptureUntilMatched(
        [&] {
            int width = 0;
            int height = 0;
            const std::vector<std::uint32_t> pixels = session.Capture(*found, width, height);
            framematch::Capture capture;
            if (width < shownWidth || height < shownHeight) {
                return capture;
            }
            capture.width = shownWidth;
            capture.height = shownHeight;
            for (int y = 0; y < shownHeight; ++y) {
                const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y) * width;
                capture.pixels.insert(capture.pixels.end(), row, row + shownWidth);
            }
            return capture;
        },
        formWidth, formHeight, 2400, 10, &closest, framematch::Shown::TopLeft, scale);
    ASSERT_TRUE(tick) << "no tick's frame, scaled, is what the window shows; the closest differed in " << closest;

    if (saver) {
        testprocess::Process key({"xdotool", "key", "a"}, session.Name(), scratch::NewFile("wine-dpi-errors"));
        EXPECT_EQ(key.Wait(20s), std::optional<int>(0));
    } else {
        session.RequestClose(*found);
    }
    EXPECT_EQ(program.Wait(60s), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Monitors, WindowsProgramAtDpi,
                         ::testing::Values(DpiRow{"At144Dpi", 144, false}, DpiRow{"At192Dpi", 192, false},
                                           DpiRow{"TheSaverAt144Dpi", 144, true}),
                         [](const ::testing::TestParamInfo<DpiRow>& row) { return std::string(row.param.name); });

#endif
