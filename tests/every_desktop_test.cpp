// The saver, the saver that stays (--idle) and full screen on every
// desktop, one table each, a row a desktop (desktop_driver.h): X11 with one
// monitor and with two, sway, GNOME Shell and KWin, each given input
// through its own path. A new desktop's entry is a row of each.
#include "desktop_driver.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iterator>
#include <optional>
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

namespace {

// SIGTERM ends the program, and whatever it shows, with status 0 and
// nothing said.
void EndsQuietlyOnSigterm(testprocess::Process& program, const std::string& errors)
{
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

// The inputs that end a saver, where the desktop's input path gives them.
std::vector<std::string> SaverEndings(const DesktopEntry& entry)
{
    std::vector<std::string> endings;
    for (const char* input : {"key", "click", "wheel", "touch", "move"}) {
        if (entry.Gives(input)) {
            endings.emplace_back(input);
        }
    }
    return endings;
}

std::string RowName(const ::testing::TestParamInfo<DesktopEntry>& row)
{
    return row.param.name;
}

class SaverOnEveryDesktop : public ::testing::TestWithParam<DesktopEntry> {};
class IdleSaverOnEveryDesktop : public ::testing::TestWithParam<DesktopEntry> {};

}  // namespace

// --saver, as an idle daemon starts it: it covers the screen until an
// input, which ends it with status 0.
TEST_P(SaverOnEveryDesktop, CoversTheScreenUntilAnInputEndsIt)
{
    const std::unique_ptr<DesktopDriver> desktop = GetParam().start();
    for (const std::string& input : SaverEndings(GetParam())) {
        SCOPED_TRACE(input);
        const std::string errors = scratch::NewFile("every-desktop-errors");
        const std::unique_ptr<testprocess::Process> program = desktop->Start({"--saver"}, errors);
        ASSERT_TRUE(Until([&] { return desktop->Covered(); }, true, 30s)) << scratch::Read(errors);
        EXPECT_EQ(program->Wait(0ms), std::nullopt) << "it stays until an input: " << scratch::Read(errors);
        ASSERT_TRUE(desktop->Send(input));
        EXPECT_EQ(program->Wait(10s), std::optional<int>(0)) << scratch::Read(errors);
        EXPECT_EQ(scratch::Read(errors), "");
        EXPECT_TRUE(Until([&] { return desktop->Covered(); }, false, 10s)) << "the covers go with it";
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, SaverOnEveryDesktop, ::testing::ValuesIn(Desktops()), RowName);

// --saver --idle 2: the covers come once the seat has been idle that long,
// each kind of input ends them, only the next idle time brings them back,
// and SIGTERM ends it all with status 0.
TEST_P(IdleSaverOnEveryDesktop, ComesAfterEachIdleTimeAndAnyInputEndsIt)
{
    const std::unique_ptr<DesktopDriver> desktop = GetParam().start();
    const std::string errors = scratch::NewFile("every-desktop-errors");
    // The idle time counts from the last input: one, for the test's start.
    ASSERT_TRUE(desktop->Send("key"));
    const auto reset = Clock::now();
    const std::unique_ptr<testprocess::Process> program = desktop->Start({"--saver", "--idle", "2"}, errors);
    ASSERT_TRUE(Until([&] { return SaverShows(*program); }, true, 20s)) << scratch::Read(errors);
    EXPECT_GE(Clock::now() - reset, 1500ms) << "covered before the idle time";
    for (const std::string& input : SaverEndings(GetParam())) {
        SCOPED_TRACE(input);
        ASSERT_TRUE(Until([&] { return SaverShows(*program); }, true, 20s)) << scratch::Read(errors);
        ASSERT_TRUE(Until([&] { return desktop->Covered(); }, true, 20s)) << "the saver shows nothing";
        ASSERT_TRUE(desktop->Send(input));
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
    EXPECT_TRUE(Until([&] { return desktop->Covered(); }, false, 10s)) << "the covers go with it";
}

INSTANTIATE_TEST_SUITE_P(Desktops, IdleSaverOnEveryDesktop, ::testing::ValuesIn(Desktops()), RowName);

namespace {

class LockOnADesktop : public ::testing::TestWithParam<DesktopEntry> {};

// The lock screen's plain green (Desktop::StartLock()).
constexpr std::uint32_t kLockColour = 0x00FF00;

// The desktops whose lock screen the tests can put up and see.
std::vector<DesktopEntry> Locking()
{
    std::vector<DesktopEntry> locking;
    std::copy_if(Desktops().begin(), Desktops().end(), std::back_inserter(locking),
                 [](const DesktopEntry& entry) { return entry.locks; });
    return locking;
}

}  // namespace

// --saver --idle 2, with a keyboard on the seat, and the user's lock
// screen put up before the idle time: no saver stays under the lock (one
// that starts finds the lock and ends), none comes after the unlock until
// a new idle time, and then one does.
TEST_P(LockOnADesktop, KeepsTheSaverAwayUntilTheNextIdleTime)
{
    const std::unique_ptr<DesktopDriver> desktop = GetParam().start();
    const std::unique_ptr<testprocess::Process> keyboard = desktop->StartKeyboard();
    const std::string errors = scratch::NewFile("every-desktop-errors");
    ASSERT_TRUE(desktop->Send("key"));
    const std::unique_ptr<testprocess::Process> program = desktop->Start({"--saver", "--idle", "2"}, errors);
    std::unique_ptr<testprocess::Process> lock = desktop->StartLock();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(Until([&] { return desktop->NotOfColour(kLockColour) == 0; }, true, 20s)) << "the lock comes up";
    // The idle time, then a saver's look at the seat: none of its frames,
    // not even a black one, shows over the lock, and from then on none
    // starts.
    for (const auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
        ASSERT_EQ(desktop->NotOfColour(kLockColour), 0) << "the saver shows over the lock";
    }
    EXPECT_FALSE(Until([&] { return SaverShows(*program); }, true, 4s)) << "a saver stays under the lock";
    EXPECT_EQ(lock->Wait(0ms), std::nullopt) << "the lock stays up";
    EXPECT_EQ(program->Wait(0ms), std::nullopt) << "the program stays: " << scratch::Read(errors);

    lock->Signal(SIGTERM);
    lock->Wait(10s);
    lock.reset();
    EXPECT_FALSE(Until([&] { return SaverShows(*program); }, true, 4s)) << "a saver came after the unlock, no input";
    ASSERT_TRUE(desktop->Send("key"));
    EXPECT_TRUE(Until([&] { return SaverShows(*program); }, true, 20s)) << "the next idle time brings it";
    EXPECT_TRUE(Until([&] { return desktop->Covered(); }, true, 20s)) << "and it shows";
    EndsQuietlyOnSigterm(*program, errors);
}

INSTANTIATE_TEST_SUITE_P(Desktops, LockOnADesktop, ::testing::ValuesIn(Locking()), RowName);

namespace {

// A desktop, the input that leaves a full screen of the window's own, and
// the inputs that must leave it running first. Launched from a menu with
// no terminal, a full screen is left by Escape or q, or by a click (a
// touch), which still works where a window manager keeps the keyboard
// from a new window; other keys are the animation's to ignore, and so is
// a move. (sway's input tool types keys only.)
struct FullScreenRow {
    std::string name;
    DesktopEntry desktop;
    std::string leaving;
    std::vector<std::string> staying;
};

void PrintTo(const FullScreenRow& row, std::ostream* out)
{
    *out << row.name;
}

// Each desktop with each input that leaves a full screen and that its
// input path gives.
std::vector<FullScreenRow> FullScreenRows()
{
    const std::pair<const char*, const char*> leavings[] = {
        {"escape", "Escape"}, {"q", "Q"}, {"click", "AClick"}, {"touch", "ATouch"}};
    std::vector<FullScreenRow> rows;
    for (const DesktopEntry& desktop : Desktops()) {
        std::vector<std::string> staying;
        for (const char* input : {"key", "move"}) {
            if (desktop.Gives(input)) {
                staying.emplace_back(input);
            }
        }
        for (const auto& [input, name] : leavings) {
            if (desktop.Gives(input)) {
                rows.push_back(FullScreenRow{std::string(desktop.name) + name, desktop, input, staying});
            }
        }
    }
    return rows;
}

class LeavingFullScreen : public ::testing::TestWithParam<FullScreenRow> {};

}  // namespace

TEST_P(LeavingFullScreen, EndsWithZero)
{
    const std::unique_ptr<DesktopDriver> desktop = GetParam().desktop.start();
    const std::string errors = scratch::NewFile("every-desktop-errors");
    const std::unique_ptr<testprocess::Process> program = desktop->Start({"--fullscreen"}, errors);
    ASSERT_TRUE(Until([&] { return desktop->Covered(); }, true, 60s)) << scratch::Read(errors);
    // Until the window has the focus, keys go elsewhere.
    std::this_thread::sleep_for(1s);
    for (const std::string& input : GetParam().staying) {
        ASSERT_TRUE(desktop->Send(input));
    }
    EXPECT_EQ(program->Wait(1s), std::nullopt) << "another key, or a move, leaves it running";
    ASSERT_TRUE(desktop->Send(GetParam().leaving));
    EXPECT_EQ(program->Wait(10s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

INSTANTIATE_TEST_SUITE_P(Desktops, LeavingFullScreen, ::testing::ValuesIn(FullScreenRows()),
                         [](const ::testing::TestParamInfo<FullScreenRow>& row) { return row.param.name; });
