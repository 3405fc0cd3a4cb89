// particules --saver --idle SECONDS, the saver that stays, where each
// desktop differs (every_desktop_test.cpp has the steps that all take): a
// video player keeps the covers away (an idle inhibitor on sway and KWin,
// GNOME's session inhibitor, X11's timer reset), two monitors are covered
// until input (a table of the desktops that have two); KDE's lock screen, an X11
// locker and a GNOME Shell dialog that takes the keyboard end them, and
// they stay away while the session is locked; a launcher's ignored SIGCHLD
// changes nothing; a compositor that cannot tell is one line.
#include "bare_compositors.h"
#include "census.h"
#include "desktop_driver.h"
#include "gnome_desktop.h"
#include "kwin_desktop.h"
#include "process.h"
#include "scratch.h"
#include "sway_desktop.h"
#include "x11_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using desktoptest::DesktopDriver;
using desktoptest::DesktopEntry;
using desktoptest::Desktops;
using desktoptest::SaverShows;
using desktoptest::Until;
using waylandtest::Compositor;

namespace {

// A background colour that the animation never draws.
constexpr char kDesktop[] = "output * bg #336699 solid_color\n";
constexpr std::uint32_t kDesktopColour = 0x336699;

// SIGTERM ends the waiting program, and any saver it shows, with status 0
// and nothing said.
void EndsQuietlyOnSigterm(testprocess::Process& program, const std::string& errors)
{
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

bool Covered(const waylandtest::Sway& sway)
{
    return sway.Covered(kDesktopColour);
}

}  // namespace

// A window that inhibits idleness while it is shown (as a video player
// does) keeps the covers away; once it stops, they come.
TEST(IdleSaver, OnSwayAnIdleInhibitorKeepsItAway)
{
    // The player floats, so that the desktop shows beside it.
    waylandtest::Sway sway(std::string(kDesktop) + "for_window [app_id=\"" + PARTICULES_APP_ID +
                           "\"] floating enable\n");
    const std::unique_ptr<testprocess::Process> player =
        sway.Start({Compositor::Program()}, scratch::NewFile("idle-saver-errors"));
    const std::optional<waylandtest::View> view = sway.FindView(PARTICULES_APP_ID, 30s);
    ASSERT_TRUE(view);
    const std::string which = "[pid=" + std::to_string(view->pid) + "] ";
    ASSERT_TRUE(sway.Command(which + "inhibit_idle open"));
    const std::string errors = scratch::NewFile("idle-saver-errors");
    const std::unique_ptr<testprocess::Process> program =
        sway.Start({Compositor::Program(), "--saver", "--idle", "1"}, errors);
    EXPECT_TRUE(Until([&] { return Covered(sway); }, true, 4s) == false) << "covered while inhibited";
    ASSERT_TRUE(sway.Command(which + "inhibit_idle none"));
    EXPECT_TRUE(Until([&] { return Covered(sway); }, true, 20s)) << scratch::Read(errors);
    EndsQuietlyOnSigterm(*program, errors);
}

// GNOME Shell and KWin: the focused window is the saver's, over the whole
// output, once the idle time is over.
bool CoversTheOutput(const waylandtest::ShellCompositor& desktop)
{
    const std::optional<waylandtest::ShellCompositor::Focused> focused = desktop.FocusedWindow();
    return focused && focused->outerWidth == 1280 && focused->outerHeight == 720;
}

namespace {

std::vector<DesktopEntry> Where(bool (*holds)(const DesktopEntry&))
{
    std::vector<DesktopEntry> entries;
    std::copy_if(Desktops().begin(), Desktops().end(), std::back_inserter(entries), holds);
    return entries;
}

std::string RowName(const testing::TestParamInfo<DesktopEntry>& row)
{
    return row.param.name;
}

class IdleSaverWithAPlayer : public testing::TestWithParam<DesktopEntry> {};
class IdleSaverOnTwoMonitors : public testing::TestWithParam<DesktopEntry> {};

}  // namespace

// KDE's lock screen ends the saver, and the saver stays away while the
// session is locked: the user has not come back. (A jitter under the
// covers, then an idle time, came before the lock: that idle time is not
// the user's coming back either.)
TEST(IdleSaver, OnKwinTheLockScreenEndsIt)
{
    waylandtest::Kwin kwin;
    const std::string errors = scratch::NewFile("idle-saver-errors");
    const std::unique_ptr<testprocess::Process> program =
        kwin.Start({Compositor::Program(), "--saver", "--idle", "1"}, errors);
    ASSERT_TRUE(Until([&] { return CoversTheOutput(kwin); }, true, 20s)) << scratch::Read(errors);
    ASSERT_TRUE(kwin.SendInput("jitter"));
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(CoversTheOutput(kwin)) << "a jitter ended the covers";
    ASSERT_TRUE(kwin.Lock());
    EXPECT_TRUE(Until([&] { return SaverShows(*program); }, false, 10s)) << "the saver stays under the lock";
    std::this_thread::sleep_for(4s);
    EXPECT_FALSE(SaverShows(*program)) << "the saver came back while locked";
    EXPECT_EQ(program->Wait(0ms), std::nullopt) << "it stays: " << scratch::Read(errors);
    EndsQuietlyOnSigterm(*program, errors);
}

// A lock screen that is up before the idle time passes: no saver starts
// under it, however long the seat stays idle.
TEST(IdleSaver, OnKwinALockThatIsUpAlreadyKeepsItAway)
{
    waylandtest::Kwin kwin;
    const std::string errors = scratch::NewFile("idle-saver-errors");
    const std::unique_ptr<testprocess::Process> program =
        kwin.Start({Compositor::Program(), "--saver", "--idle", "3"}, errors);
    ASSERT_TRUE(kwin.Lock());
    for (const auto until = Clock::now() + 8s; Clock::now() < until;) {
        ASSERT_FALSE(SaverShows(*program)) << "a saver started under the lock";
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(program->Wait(0ms), std::nullopt) << "it stays: " << scratch::Read(errors);
    EndsQuietlyOnSigterm(*program, errors);
}

// GNOME's idle watch fires again while the covers are up, after the small
// moves that do not end them (the input's first moves, a second apart),
// and that signal waits in the queue: the wait after the click that ends
// the covers forgets it, so that they come back only after a new idle
// time, not at once.
TEST(IdleSaver, OnGnomeTheCoversComeBackOnlyAfterANewIdleTime)
{
    waylandtest::GnomeShell gnome;
    const std::string errors = scratch::NewFile("idle-saver-errors");
    const std::unique_ptr<testprocess::Process> program =
        gnome.Start({Compositor::Program(), "--saver", "--idle", "2"}, errors);
    ASSERT_TRUE(Until([&] { return SaverShows(*program); }, true, 20s)) << scratch::Read(errors);
    // Two moves of a pixel, a second apart, then the click, and 0.3 s.
    ASSERT_TRUE(gnome.SendInput("click"));
    const auto clicked = Clock::now();
    // However long a busy machine takes to end the covers, a new idle
    // time ends two seconds after the click, 1.7 s from here.
    ASSERT_TRUE(Until([&] { return SaverShows(*program); }, false, 20s)) << "the click did not end the covers";
    EXPECT_TRUE(Until([&] { return SaverShows(*program); }, true, 20s)) << "the next idle time brings them back";
    EXPECT_GE(Clock::now() - clicked, 1200ms) << "the covers came back at once";
    EndsQuietlyOnSigterm(*program, errors);
}

// GNOME Shell shows its lock screen only with GDM; its other modal
// dialogs take the keyboard as the lock screen does, and end the saver:
// the log-out dialog here.
TEST(IdleSaver, OnGnomeAShellDialogThatTakesTheKeyboardEndsIt)
{
    waylandtest::GnomeShell gnome;
    const std::unique_ptr<testprocess::Process> keyboard = gnome.StartKeyboard();
    const std::string errors = scratch::NewFile("idle-saver-errors");
    const std::unique_ptr<testprocess::Process> program =
        gnome.Start({Compositor::Program(), "--saver", "--idle", "1"}, errors);
    ASSERT_TRUE(Until([&] { return CoversTheOutput(gnome); }, true, 20s)) << scratch::Read(errors);
    const std::string asked = scratch::NewFile("idle-saver-errors");
    const std::unique_ptr<testprocess::Process> quit = gnome.Start({"gnome-session-quit", "--logout"}, asked);
    EXPECT_TRUE(Until([&] { return SaverShows(*program); }, false, 10s))
        << "the saver stays over the dialog; gnome-session-quit said " << scratch::Read(asked);
    EXPECT_EQ(program->Wait(0ms), std::nullopt) << "it stays: " << scratch::Read(errors);
    EndsQuietlyOnSigterm(*program, errors);
}

// A video player that inhibits idleness (GNOME: through the session
// manager; KWin: a shown window's inhibitor) keeps the covers away; once
// it has gone, they come.
TEST_P(IdleSaverWithAPlayer, KeepsAwayWhileItPlays)
{
    const std::unique_ptr<DesktopDriver> desktop = GetParam().start();
    std::unique_ptr<testprocess::Process> player = desktop->StartPlayer();
    // Until the player is up: a window in focus, or an inhibitor listed.
    std::this_thread::sleep_for(2s);
    const std::string errors = scratch::NewFile("idle-saver-errors");
    const std::unique_ptr<testprocess::Process> program = desktop->Start({"--saver", "--idle", "1"}, errors);
    EXPECT_TRUE(Until([&] { return desktop->Covered(); }, true, 5s) == false) << "covered while inhibited";
    EXPECT_EQ(player->Wait(0ms), std::nullopt) << "the player ended";
    player.reset();
    EXPECT_TRUE(Until([&] { return desktop->Covered(); }, true, 20s)) << scratch::Read(errors);
    EndsQuietlyOnSigterm(*program, errors);
}

INSTANTIATE_TEST_SUITE_P(Desktops, IdleSaverWithAPlayer,
                         testing::ValuesIn(Where([](const DesktopEntry& entry) { return entry.plays; })), RowName);

// Two monitors and a keyboard on the seat, as a laptop with a second
// screen has: the saver covers both and lasts until input. (mutter gives
// the keyboard to the second monitor's cover first, then to the
// animation's, or the other way round; neither leave is a lock screen's.)
TEST_P(IdleSaverOnTwoMonitors, LastsUntilInput)
{
    const std::unique_ptr<DesktopDriver> desktop = GetParam().startTwoMonitors();
    const std::unique_ptr<testprocess::Process> keyboard = desktop->StartKeyboard();
    const std::string errors = scratch::NewFile("idle-saver-errors");
    const std::unique_ptr<testprocess::Process> program = desktop->Start({"--saver", "--idle", "2"}, errors);
    ASSERT_TRUE(Until([&] { return SaverShows(*program); }, true, 20s)) << scratch::Read(errors);
    for (const auto until = Clock::now() + 4s; Clock::now() < until;) {
        ASSERT_TRUE(SaverShows(*program)) << "the saver ended by itself";
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(desktop->Send("key"));
    EXPECT_TRUE(Until([&] { return SaverShows(*program); }, false, 10s)) << "a key ends it";
    EXPECT_TRUE(Until([&] { return SaverShows(*program); }, true, 20s)) << "the next idle time brings it back";
    EndsQuietlyOnSigterm(*program, errors);
}

INSTANTIATE_TEST_SUITE_P(Desktops, IdleSaverOnTwoMonitors, testing::ValuesIn(Where([](const DesktopEntry& entry) {
                             return entry.startTwoMonitors != nullptr;
                         })),
                         RowName);

TEST(IdleSaver, ACompositorThatCannotTellIsOneLineAndStatusOne)
{
    waylandtest::Weston weston;
    const std::string errors = scratch::NewFile("idle-saver-errors");
    const std::unique_ptr<testprocess::Process> program =
        weston.Start({Compositor::Program(), "--saver", "--idle", "5"}, errors);
    EXPECT_EQ(program->Wait(20s), std::optional<int>(1));
    const std::string said = scratch::Read(errors);
    EXPECT_NE(said.find(": cannot tell when the seat is idle: the Wayland compositor at wayland-weston offers "
                        "neither ext-idle-notify-v1 nor org_kde_kwin_idle, and "),
              std::string::npos)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// A launcher that leaves SIGCHLD ignored changes nothing: the saver still
// comes after each idle time, and SIGTERM still ends it all.
TEST(IdleSaver, OnX11ComesBackWhenStartedWithSigchldIgnored)
{
    x11test::Session session;
    const auto covered = [&] { return session.FindWindow("Form1", 0ms).has_value(); };
    const std::string errors = scratch::NewFile("idle-saver-errors");
    // Perl, as dash keeps no ignored SIGCHLD across exec.
    testprocess::Process program(
        {"perl", "-e", "$SIG{CHLD} = 'IGNORE'; exec @ARGV", PARTICULES_EXE, "--saver", "--idle", "1"}, session.Name(),
        errors);
    ASSERT_TRUE(Until(covered, true, 20s)) << scratch::Read(errors);
    testprocess::Process({"xdotool", "key", "a"}, session.Name(), scratch::NewFile("idle-saver-errors")).Wait(20s);
    ASSERT_TRUE(Until(covered, false, 10s)) << "a key ends the covers";
    EXPECT_TRUE(Until(covered, true, 20s)) << "the next idle time brings them back";
    EndsQuietlyOnSigterm(program, errors);
}

// A screen locker's grab of the keyboard ends the saver, and the saver
// stays away while the screen is locked: the user has not come back.
TEST(IdleSaver, OnX11AScreenLockerEndsIt)
{
    x11test::Session session;
    const std::string errors = scratch::NewFile("idle-saver-errors");
    testprocess::Process program({PARTICULES_EXE, "--saver", "--idle", "1"}, session.Name(), errors);
    ASSERT_TRUE(Until([&] { return session.FindWindow("Form1", 0ms).has_value(); }, true, 20s))
        << scratch::Read(errors);
    // A lock screen of plain green, a colour that the animation never draws.
    const std::string locker = scratch::NewFile("idle-saver-errors");
    testprocess::Process lock({"i3lock", "--nofork", "--no-unlock-indicator", "--color", "00ff00"}, session.Name(),
                              locker);
    const auto locked = [&] {
        int width = 0;
        int height = 0;
        const std::vector<std::uint32_t> screen = session.Capture(session.Root(), width, height);
        return std::count(screen.begin(), screen.end(), 0x00FF00u) == static_cast<long>(width) * height;
    };
    EXPECT_TRUE(Until([&] { return SaverShows(program); }, false, 10s)) << "the saver stays under the lock";
    std::this_thread::sleep_for(3s);
    EXPECT_FALSE(SaverShows(program)) << "the saver came back while locked";
    EXPECT_EQ(lock.Wait(0ms), std::nullopt) << "the locker ended: " << scratch::Read(locker);
    EXPECT_TRUE(locked()) << "the lock screen is not all in sight";
    // A key at the lock screen, then the idle time again: the saver that
    // this brings sees the locker's grab, and ends without showing.
    testprocess::Process({"xdotool", "key", "a"}, session.Name(), scratch::NewFile("idle-saver-errors")).Wait(20s);
    for (const auto until = Clock::now() + 4s; Clock::now() < until;) {
        ASSERT_TRUE(locked()) << "the saver shows over the lock screen";
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_FALSE(SaverShows(program)) << "a saver runs under the lock";
    EndsQuietlyOnSigterm(program, errors);
}

// A video player on X11 keeps the screen saver away by resetting the
// server's screen-saver timer (XResetScreenSaver, as xdg-screensaver's
// heartbeat, xset s reset, does): that is input enough to wait again.
TEST(IdleSaver, OnX11AResetScreenSaverKeepsItAway)
{
    x11test::Session session;
    const auto covered = [&] { return session.FindWindow("Form1", 0ms).has_value(); };
    const std::string errors = scratch::NewFile("idle-saver-errors");
    testprocess::Process program({PARTICULES_EXE, "--saver", "--idle", "2"}, session.Name(), errors);
    const auto until = Clock::now() + 5s;
    while (Clock::now() < until) {
        testprocess::Process({"xset", "s", "reset"}, session.Name(), scratch::NewFile("idle-saver-errors")).Wait(20s);
        EXPECT_FALSE(covered()) << "covered while the player resets the timer";
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_TRUE(Until(covered, true, 20s)) << "once the resets stop, the idle time brings the covers";
    EndsQuietlyOnSigterm(program, errors);
}

// A saver that cannot take SIGTERM (here stopped, as one stuck in a frozen
// compositor's round trip holds it back) does not keep the waiting program
// up: SIGTERM ends it with status 0 within a bounded time, the saver
// killed.
TEST(IdleSaver, OnX11ASaverThatDoesNotEndIsKilled)
{
    x11test::Session session;
    const std::string errors = scratch::NewFile("idle-saver-errors");
    testprocess::Process program({PARTICULES_EXE, "--saver", "--idle", "1"}, session.Name(), errors);
    ASSERT_TRUE(Until([&] { return session.FindWindow("Form1", 0ms).has_value(); }, true, 20s))
        << scratch::Read(errors);
    const std::optional<int> shown = desktoptest::SaverPid(program);
    ASSERT_TRUE(shown) << "no saver under the waiting program";
    const int saver = *shown;
    ASSERT_EQ(kill(saver, SIGSTOP), 0);
    const auto start = Clock::now();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(30s), std::optional<int>(0));
    EXPECT_TRUE(Clock::now() - start < 20s) << "it waited for the saver for good";
    EXPECT_NE(kill(saver, 0), 0) << "the saver is still there";
}

// A saver that a signal ends (a crash, the OOM killer) is said in one line
// that names the signal, and the waiting program goes on: the next idle
// time brings another saver, and SIGTERM still ends it all with 0.
class IdleSaverKilled : public testing::TestWithParam<int> {};

TEST_P(IdleSaverKilled, IsSaidAndTheNextIdleTimeBringsAnother)
{
    const int signal = GetParam();
    x11test::Session session;
    const auto covered = [&] { return session.FindWindow("Form1", 0ms).has_value(); };
    const std::string errors = scratch::NewFile("idle-saver-errors");
    // No core file, and AddressSanitizer's report of a SIGSEGV (in the
    // sanitizers' build) would be the saver's own end, not the signal's.
    testprocess::Process program(
        {"sh", "-c", R"(ulimit -c 0 && exec "$0" "$@")", PARTICULES_EXE, "--saver", "--idle", "1"}, session.Name(),
        errors, {}, {{"ASAN_OPTIONS", "handle_segv=0:handle_abort=0"}});
    ASSERT_TRUE(Until(covered, true, 20s)) << scratch::Read(errors);
    const std::optional<int> first = desktoptest::SaverPid(program);
    ASSERT_TRUE(first) << "no saver under the waiting program";
    ASSERT_EQ(kill(*first, signal), 0);
    ASSERT_TRUE(Until(covered, false, 20s)) << "the killed saver's cover stays";
    ASSERT_TRUE(Until([&] { return scratch::Read(errors).ends_with("\n"); }, true, 10s)) << "nothing said";
    EXPECT_EQ(scratch::Read(errors), "particules: the saver was ended by signal " + std::to_string(signal) + " (SIG" +
                                         sigabbrev_np(signal) + "); the next idle time starts it again\n");
    EXPECT_EQ(program.Wait(0ms), std::nullopt) << "the waiting program ended with its saver";
    testprocess::Process({"xdotool", "key", "a"}, session.Name(), scratch::NewFile("idle-saver-errors")).Wait(20s);
    ASSERT_TRUE(Until(covered, true, 20s)) << "no saver at the next idle time";
    const std::optional<int> second = desktoptest::SaverPid(program);
    EXPECT_TRUE(second && *second != *first) << "the same saver, not another";
    const std::string said = scratch::Read(errors);
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), said) << "SIGTERM's end said something";
}

INSTANTIATE_TEST_SUITE_P(Signals, IdleSaverKilled, testing::Values(SIGKILL, SIGSEGV, SIGABRT),
                         [](const testing::TestParamInfo<int>& row) {
                             return std::string("Sig") + sigabbrev_np(row.param);
                         });

// When the X server goes, the idle saver ends at once with one line that
// names the display and status 1: while it waits for the idle time (it
// watches the connection), and while its cover is up (the cover says it,
// and the waiting program does not say it again).
TEST(IdleSaver, OnX11AnXServerThatGoesEndsItAtOnceInOneLine)
{
    for (const bool coverUp : {false, true}) {
        SCOPED_TRACE(coverUp ? "the cover up" : "waiting");
        x11test::Session session;
        const std::string errors = scratch::NewFile("idle-saver-errors");
        testprocess::Process program({PARTICULES_EXE, "--saver", "--idle", coverUp ? "1" : "60"}, session.Name(),
                                     errors);
        if (coverUp) {
            ASSERT_TRUE(Until([&] { return session.FindWindow("Form1", 0ms).has_value(); }, true, 20s));
        } else {
            ASSERT_TRUE(program.HoldsSigterm(20s));
            std::this_thread::sleep_for(2s);
        }
        session.KillServer();
        const auto gone = Clock::now();
        EXPECT_EQ(program.Wait(30s), std::optional<int>(1));
        EXPECT_TRUE(Clock::now() - gone < 10s) << "it lingered after the X server went";
        EXPECT_EQ(scratch::Read(errors), "particules: lost the connection to the display " + session.Name() + "\n");
    }
}

// GNOME under the saver: a window that opens takes the keyboard, as on
// KWin, and the keys would go to it; a switch of workspace (the
// switcher's keys, which the shell takes before any window) leaves the
// saver's windows on the workspace left behind, hidden, and the keyboard
// with none of them. Either way the saver makes way, as at a key, where
// it would otherwise stay hidden or over a window that has the keys.
class SaverOnGnome : public testing::TestWithParam<bool> {};

TEST_P(SaverOnGnome, WhatTakesTheKeyboardEndsIt)
{
    const bool window = GetParam();
    waylandtest::GnomeShell gnome;
    const std::unique_ptr<testprocess::Process> keyboard = gnome.StartKeyboard();
    const std::string errors = scratch::NewFile("idle-saver-errors");
    const std::unique_ptr<testprocess::Process> program = gnome.Start({Compositor::Program(), "--saver"}, errors);
    ASSERT_TRUE(Until([&] { return CoversTheOutput(gnome); }, true, 20s)) << scratch::Read(errors);
    EXPECT_EQ(program->Wait(2s), std::nullopt) << "the saver ended before the change: " << scratch::Read(errors);
    std::unique_ptr<testprocess::Process> opened;
    if (window) {
        opened = gnome.Start({"weston-simple-shm"}, scratch::NewFile("idle-saver-errors"));
    } else {
        // The saver's windows made the workspace after theirs, empty.
        ASSERT_TRUE(gnome.ShowWorkspace(1));
    }
    EXPECT_EQ(program->Wait(20s), std::optional<int>(0)) << "the saver stayed";
    if (window) {
        const std::optional<waylandtest::ShellCompositor::Focused> focused = gnome.FocusedWindow();
        ASSERT_TRUE(focused) << "no window in focus";
        EXPECT_EQ(focused->outerWidth, 250) << "weston-simple-shm's window is not the one in focus";
    }
    EXPECT_EQ(scratch::Read(errors), "");
}

INSTANTIATE_TEST_SUITE_P(Gnome, SaverOnGnome, testing::Bool(), [](const testing::TestParamInfo<bool>& row) {
    return row.param ? std::string("AWindowOpens") : std::string("TheWorkspaceChanges");
});

// KWin under the saver: a window that opens takes the keyboard, and the
// saver ends, as the keys would go to it; a switch to another virtual
// desktop leaves the saver's overlay surfaces over every output with the
// keyboard, and the saver stays until a key.
struct KwinChange {
    const char* name;
    // A program to start, or else a KWin script to run.
    std::vector<std::string> program;
    std::string script;
    bool ends;
};

void PrintTo(const KwinChange& change, std::ostream* out)
{
    *out << change.name;
}

class SaverOnKwin : public testing::TestWithParam<KwinChange> {};

TEST_P(SaverOnKwin, EndsWhereSomethingTakesTheKeyboard)
{
    waylandtest::Kwin kwin;
    // Two virtual desktops, as the user has them before the saver starts.
    ASSERT_TRUE(kwin.Command("workspace.createDesktop(1, 'Two');"));
    const std::string errors = scratch::NewFile("idle-saver-errors");
    const std::unique_ptr<testprocess::Process> program = kwin.Start({Compositor::Program(), "--saver"}, errors);
    ASSERT_TRUE(Until([&] { return CoversTheOutput(kwin); }, true, 20s)) << scratch::Read(errors);
    EXPECT_EQ(program->Wait(2s), std::nullopt) << "the saver ended before the change: " << scratch::Read(errors);
    std::unique_ptr<testprocess::Process> started;
    if (GetParam().program.empty()) {
        ASSERT_TRUE(kwin.Command(GetParam().script));
    } else {
        started = kwin.Start(GetParam().program, scratch::NewFile("idle-saver-errors"));
    }
    if (GetParam().ends) {
        EXPECT_EQ(program->Wait(20s), std::optional<int>(0)) << "the saver stayed";
    } else {
        // The keyboard would leave within a frame of the change; the saver
        // would end within a quarter of a second of that.
        EXPECT_EQ(program->Wait(3s), std::nullopt) << "the saver ended: " << scratch::Read(errors);
        const std::optional<waylandtest::ShellCompositor::Focused> focused = kwin.FocusedWindow();
        ASSERT_TRUE(focused && focused->outerWidth == 1280 && focused->outerHeight == 720)
            << "the saver no longer covers the output";
        const Census shown = CountPixels(focused->client.pixels, focused->client.width, focused->client.height);
        EXPECT_TRUE(BothEffects(shown)) << "the animation goes on over the output";
        ExpectLandingsOn(shown, 720, 60);
        ASSERT_TRUE(kwin.SendInput("key"));
        EXPECT_EQ(program->Wait(20s), std::optional<int>(0)) << "a key ends it";
    }
    EXPECT_EQ(scratch::Read(errors), "");
}

INSTANTIATE_TEST_SUITE_P(Kwin, SaverOnKwin,
                         testing::Values(KwinChange{"AWindowOpens", {"weston-simple-shm"}, "", true},
                                         KwinChange{"TheDesktopChanges", {}, "workspace.currentDesktop = 2;", false}),
                         [](const testing::TestParamInfo<KwinChange>& row) { return std::string(row.param.name); });
