// The saver, the saver that stays (--idle) and full screen on every
// desktop, one table each, a row a desktop (desktop_session.h): X11, sway,
// GNOME Shell and KWin, each given input through its own path. A new
// desktop is a new row.
#include "desktop_session.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using desktoptest::Desktop;
using desktoptest::Kind;
using desktoptest::SaverShows;
using desktoptest::Until;

namespace {

// SIGTERM ends the program, and whatever it shows, with status 0 and
// nothing said.
void EndsQuietlyOnSigterm(testprocess::Process& program, const std::string& errors)
{
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

// A desktop, and the input that each of its input paths can give to end a
// saver. (sway's wtype types keys only; GNOME's remote desktop has no
// touch without a screen cast.)
struct SaverRow {
    Kind kind;
    std::vector<std::string> ending;
};

void PrintTo(const SaverRow& row, std::ostream* out)
{
    desktoptest::PrintTo(row.kind, out);
}

const auto kSaverRows =
    ::testing::Values(SaverRow{Kind::X11, {"key", "click", "wheel", "move"}}, SaverRow{Kind::Sway, {"key"}},
                      SaverRow{Kind::Gnome, {"key", "click", "wheel", "move"}},
                      SaverRow{Kind::Kwin, {"key", "click", "wheel", "touch", "move"}});

const auto kIdleSaverRows = kSaverRows;

std::string RowName(const ::testing::TestParamInfo<SaverRow>& row)
{
    return ::testing::PrintToString(row.param.kind);
}

class SaverOnEveryDesktop : public ::testing::TestWithParam<SaverRow> {};
class IdleSaverOnEveryDesktop : public ::testing::TestWithParam<SaverRow> {};

}  // namespace

// --saver, as an idle daemon starts it: it covers the screen until an
// input, which ends it with status 0.
TEST_P(SaverOnEveryDesktop, CoversTheScreenUntilAnInputEndsIt)
{
    const Desktop desktop(GetParam().kind);
    for (const std::string& input : GetParam().ending) {
        SCOPED_TRACE(input);
        const std::string errors = scratch::NewFile("every-desktop-errors");
        const std::unique_ptr<testprocess::Process> program = desktop.Start({"--saver"}, errors);
        ASSERT_TRUE(Until([&] { return desktop.Covered(); }, true, 30s)) << scratch::Read(errors);
        EXPECT_EQ(program->Wait(0ms), std::nullopt) << "it stays until an input: " << scratch::Read(errors);
        ASSERT_TRUE(desktop.Send(input));
        EXPECT_EQ(program->Wait(10s), std::optional<int>(0)) << scratch::Read(errors);
        EXPECT_EQ(scratch::Read(errors), "");
        EXPECT_TRUE(Until([&] { return desktop.Covered(); }, false, 10s)) << "the covers go with it";
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, SaverOnEveryDesktop, kSaverRows, RowName);

// --saver --idle 2: the covers come once the seat has been idle that long,
// each kind of input ends them, only the next idle time brings them back,
// and SIGTERM ends it all with status 0.
TEST_P(IdleSaverOnEveryDesktop, ComesAfterEachIdleTimeAndAnyInputEndsIt)
{
    const Desktop desktop(GetParam().kind);
    const std::string errors = scratch::NewFile("every-desktop-errors");
    // The idle time counts from the last input: one, for the test's start.
    ASSERT_TRUE(desktop.Send("key"));
    const auto reset = Clock::now();
    const std::unique_ptr<testprocess::Process> program = desktop.Start({"--saver", "--idle", "2"}, errors);
    ASSERT_TRUE(Until([&] { return SaverShows(*program); }, true, 20s)) << scratch::Read(errors);
    EXPECT_GE(Clock::now() - reset, 1500ms) << "covered before the idle time";
    for (const std::string& input : GetParam().ending) {
        SCOPED_TRACE(input);
        ASSERT_TRUE(Until([&] { return SaverShows(*program); }, true, 20s)) << scratch::Read(errors);
        ASSERT_TRUE(Until([&] { return desktop.Covered(); }, true, 20s)) << "the saver shows nothing";
        ASSERT_TRUE(desktop.Send(input));
        // The saver's process tells its end and the next one's start at
        // once, where the screen would be read too slowly to see the gap:
        // some two seconds, less the saver's own end, which the load may
        // draw out; a stale idle signal made it 0.1 s.
        ASSERT_TRUE(Until([&] { return SaverShows(*program); }, false, 10s)) << "the input ends the covers";
        const auto ended = Clock::now();
        ASSERT_TRUE(Until([&] { return SaverShows(*program); }, true, 20s)) << "the next idle time brings them back";
        EXPECT_GE(Clock::now() - ended, 500ms) << "not again at once";
        EXPECT_EQ(program->Wait(0ms), std::nullopt) << "it stays: " << scratch::Read(errors);
    }
    EndsQuietlyOnSigterm(*program, errors);
    EXPECT_TRUE(Until([&] { return desktop.Covered(); }, false, 10s)) << "the covers go with it";
}

INSTANTIATE_TEST_SUITE_P(Desktops, IdleSaverOnEveryDesktop, kIdleSaverRows, RowName);

namespace {

class LockOnADesktop : public ::testing::TestWithParam<Kind> {};

// The lock screen's plain green (Desktop::StartLock()).
constexpr std::uint32_t kLockColour = 0x00FF00;

std::string KindName(const ::testing::TestParamInfo<Kind>& row)
{
    return ::testing::PrintToString(row.param);
}

}  // namespace

// --saver --idle 2, with a keyboard on the seat, and the user's lock
// screen put up before the idle time: no saver stays under the lock (one
// that starts finds the lock and ends), none comes after the unlock until
// a new idle time, and then one does.
TEST_P(LockOnADesktop, KeepsTheSaverAwayUntilTheNextIdleTime)
{
    const Desktop desktop(GetParam());
    const std::unique_ptr<testprocess::Process> keyboard = desktop.StartKeyboard();
    const std::string errors = scratch::NewFile("every-desktop-errors");
    ASSERT_TRUE(desktop.Send("key"));
    const std::unique_ptr<testprocess::Process> program = desktop.Start({"--saver", "--idle", "2"}, errors);
    std::unique_ptr<testprocess::Process> lock = desktop.StartLock();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(Until([&] { return desktop.NotOfColour(kLockColour) == 0; }, true, 20s)) << "the lock comes up";
    // The idle time, then a saver's look at the seat: none of its frames,
    // not even a black one, shows over the lock, and from then on none
    // starts.
    for (const auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
        ASSERT_EQ(desktop.NotOfColour(kLockColour), 0) << "the saver shows over the lock";
    }
    EXPECT_FALSE(Until([&] { return SaverShows(*program); }, true, 4s)) << "a saver stays under the lock";
    EXPECT_EQ(lock->Wait(0ms), std::nullopt) << "the lock stays up";
    EXPECT_EQ(program->Wait(0ms), std::nullopt) << "the program stays: " << scratch::Read(errors);

    lock->Signal(SIGTERM);
    lock->Wait(10s);
    lock.reset();
    EXPECT_FALSE(Until([&] { return SaverShows(*program); }, true, 4s)) << "a saver came after the unlock, no input";
    ASSERT_TRUE(desktop.Send("key"));
    EXPECT_TRUE(Until([&] { return SaverShows(*program); }, true, 20s)) << "the next idle time brings it";
    EXPECT_TRUE(Until([&] { return desktop.Covered(); }, true, 20s)) << "and it shows";
    EndsQuietlyOnSigterm(*program, errors);
}

INSTANTIATE_TEST_SUITE_P(Desktops, LockOnADesktop, ::testing::Values(Kind::X11, Kind::Sway), KindName);

namespace {

// A desktop, the input that leaves a full screen of the window's own, and
// the inputs that must leave it running first. Launched from a menu with
// no terminal, a full screen is left by Escape or q, or by a click (a
// touch), which still works where a window manager keeps the keyboard
// from a new window; other keys are the animation's to ignore, and so is
// a move. (sway's input tool types keys only.)
struct FullScreenRow {
    const char* name;
    Kind kind;
    std::string leaving;
    std::vector<std::string> staying;
};

void PrintTo(const FullScreenRow& row, std::ostream* out)
{
    *out << row.name;
}

class LeavingFullScreen : public ::testing::TestWithParam<FullScreenRow> {};

}  // namespace

TEST_P(LeavingFullScreen, EndsWithZero)
{
    const Desktop desktop(GetParam().kind);
    const std::string errors = scratch::NewFile("every-desktop-errors");
    const std::unique_ptr<testprocess::Process> program = desktop.Start({"--fullscreen"}, errors);
    ASSERT_TRUE(Until([&] { return desktop.Covered(); }, true, 60s)) << scratch::Read(errors);
    // Until the window has the focus, keys go elsewhere.
    std::this_thread::sleep_for(1s);
    for (const std::string& input : GetParam().staying) {
        ASSERT_TRUE(desktop.Send(input));
    }
    EXPECT_EQ(program->Wait(1s), std::nullopt) << "another key, or a move, leaves it running";
    ASSERT_TRUE(desktop.Send(GetParam().leaving));
    EXPECT_EQ(program->Wait(10s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

INSTANTIATE_TEST_SUITE_P(Desktops, LeavingFullScreen,
                         ::testing::Values(FullScreenRow{"X11Escape", Kind::X11, "escape", {"key", "move"}},
                                           FullScreenRow{"X11Q", Kind::X11, "q", {"key", "move"}},
                                           FullScreenRow{"X11AClick", Kind::X11, "click", {"key", "move"}},
                                           FullScreenRow{"SwayEscape", Kind::Sway, "escape", {"key"}},
                                           FullScreenRow{"SwayQ", Kind::Sway, "q", {"key"}},
                                           FullScreenRow{"GnomeEscape", Kind::Gnome, "escape", {"key", "move"}},
                                           FullScreenRow{"GnomeQ", Kind::Gnome, "q", {"key", "move"}},
                                           FullScreenRow{"GnomeAClick", Kind::Gnome, "click", {"key", "move"}},
                                           FullScreenRow{"KwinEscape", Kind::Kwin, "escape", {"key", "move"}},
                                           FullScreenRow{"KwinQ", Kind::Kwin, "q", {"key", "move"}},
                                           FullScreenRow{"KwinAClick", Kind::Kwin, "click", {"key", "move"}},
                                           FullScreenRow{"KwinATouch", Kind::Kwin, "touch", {"key", "move"}}),
                         [](const ::testing::TestParamInfo<FullScreenRow>& row) {
                             return std::string(row.param.name);
                         });
