// The designed window on the desktops people use, as tables of their
// drivers (desktop_driver.h): on each, the window's outer size as the
// desktop has it is the form's, 696 x 480, its title bar where the desktop
// draws it, and libdecor's plugins loaded only where libdecor draws it;
// its client area shows the form's pixels exactly, well after the first
// ticks, and again after it was hidden; and SIGTERM ends the program with
// 0, nothing said.
#include "desktop_driver.h"
#include "frame_match.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using desktoptest::DesktopDriver;
using desktoptest::DesktopEntry;
using desktoptest::Desktops;
using desktoptest::TitleBar;

namespace {

constexpr int kFormWidth = 696;
constexpr int kFormHeight = 480;

std::string RowName(const ::testing::TestParamInfo<DesktopEntry>& row)
{
    return row.param.name;
}

// What the desktop shows of the program's window, once it shows one.
std::optional<desktoptest::ShownWindow> FirstShown(const DesktopDriver& desktop)
{
    std::optional<desktoptest::ShownWindow> shown;
    for (int attempt = 0; attempt < 100 && !shown; ++attempt) {
        std::this_thread::sleep_for(200ms);
        shown = desktop.ProgramWindow();
    }
    return shown;
}

// Frames of the animation in the client area, up to ten captures.
std::optional<int> ShownTick(const DesktopDriver& desktop, long& closest)
{
    return framematch::CaptureUntilMatched(
        [&] {
            std::optional<desktoptest::ShownWindow> now = desktop.ProgramWindow();
            return now ? framematch::Capture{now->width, now->height, std::move(now->pixels)} : framematch::Capture{};
        },
        kFormWidth, kFormHeight, 2400, 10, &closest);
}

// The first frame shown of a tick past `after`: the first ticks are nearly
// black, and a busy machine takes longer to come to them. Captures for up
// to a minute.
std::optional<int> ShownTickPast(const DesktopDriver& desktop, int after, long& closest)
{
    std::optional<int> tick;
    for (const auto until = std::chrono::steady_clock::now() + 60s;
         (!tick || *tick <= after) && std::chrono::steady_clock::now() < until;) {
        tick = ShownTick(desktop, closest);
        if (!tick) {
            return tick;
        }
    }
    return tick;
}

// Whether the process `pid` has mapped one of libdecor's plugins (which
// load cairo and pango), from /proc/PID/maps.
bool MapsADecorationPlugin(int pid)
{
    return scratch::Read("/proc/" + std::to_string(pid) + "/maps").find("/libdecor/plugins") != std::string::npos;
}

class DesktopWindow : public ::testing::TestWithParam<DesktopEntry> {};

}  // namespace

TEST_P(DesktopWindow, IsTheFormsSizeAndShowsItsPixels)
{
    const DesktopEntry& entry = GetParam();
    const std::unique_ptr<DesktopDriver> desktop = entry.start();
    const std::string errors = scratch::File(std::string("desktop-") + entry.name + ".err");
    const std::unique_ptr<testprocess::Process> program = desktop->Start({}, errors);

    const std::optional<desktoptest::ShownWindow> shown = FirstShown(*desktop);
    ASSERT_TRUE(shown) << "no window; the program said: " << scratch::Read(errors);
    EXPECT_EQ(shown->outerWidth, kFormWidth);
    EXPECT_EQ(shown->outerHeight, kFormHeight);
    switch (entry.titleBar) {
    case TitleBar::Outside:
        EXPECT_EQ(shown->width, kFormWidth);
        EXPECT_EQ(shown->height, kFormHeight);
        break;
    case TitleBar::Inside:
        EXPECT_EQ(shown->width, kFormWidth);
        EXPECT_LT(shown->height, kFormHeight) << "the title bar is inside the outer size";
        EXPECT_GT(shown->height, kFormHeight - 60);
        break;
    case TitleBar::Framed:
        EXPECT_LT(shown->width, kFormWidth) << "the frame is inside the outer size";
        EXPECT_LT(shown->height, kFormHeight - 10) << "and its title bar";
        break;
    }

    // The first ticks are nearly black: a frame well after them.
    long closest = 0;
    const std::optional<int> tick = ShownTickPast(*desktop, 40, closest);
    ASSERT_TRUE(tick) << "no tick drew the client area's pixels; the closest differed in " << closest;
    EXPECT_GT(*tick, 40);
    EXPECT_EQ(MapsADecorationPlugin(program->Pid()), entry.titleBar == TitleBar::Inside)
        << "libdecor's plugins are for a desktop that draws no title bar of its own";

    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopWindow, ::testing::ValuesIn(Desktops()), RowName);

namespace {

// The surfaces' commits that the program has sent so far, in its protocol
// log (WAYLAND_DEBUG).
long Commits(const std::string& log)
{
    const std::string said = scratch::Read(log);
    long commits = 0;
    for (std::size_t at = said.find(".commit()"); at != std::string::npos; at = said.find(".commit()", at + 1)) {
        ++commits;
    }
    return commits;
}

// The desktops that hide a window as their users do.
std::vector<DesktopEntry> Hiding()
{
    std::vector<DesktopEntry> hiding;
    std::copy_if(Desktops().begin(), Desktops().end(), std::back_inserter(hiding),
                 [](const DesktopEntry& entry) { return entry.hides; });
    return hiding;
}

class HiddenDesktopWindow : public ::testing::TestWithParam<DesktopEntry> {};

}  // namespace

// A window that nobody sees commits nothing: the compositor asks it for no
// frame. The animation goes on, and once the window is seen again it
// shows a frame of it, exactly, well past the ticks before it was hidden.
TEST_P(HiddenDesktopWindow, CommitsNothingAndShowsTheAnimationWhenSeenAgain)
{
    const DesktopEntry& entry = GetParam();
    const std::unique_ptr<DesktopDriver> desktop = entry.start();
    const std::string log = scratch::NewFile(std::string("hidden-") + entry.name + ".log");
    const std::unique_ptr<testprocess::Process> program = desktop->Start({}, log, {{"WAYLAND_DEBUG", "client"}});
    ASSERT_TRUE(FirstShown(*desktop)) << "no window";
    for (const auto until = std::chrono::steady_clock::now() + 60s;
         Commits(log) <= 10 && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_GT(Commits(log), 10) << "the window shows ticks";
    long closest = 0;
    const std::optional<int> before = ShownTick(*desktop, closest);
    ASSERT_TRUE(before) << "no tick drew what the window shows; the closest differed in " << closest;

    ASSERT_TRUE(desktop->Hide(true));
    // Once the desktop has hidden it (a loaded one takes a while), which
    // the commits stopping say: they never stop where it presents anyway.
    long hidden = Commits(log);
    for (const auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(500ms);
        const long now = Commits(log);
        if (now == hidden) {
            break;
        }
        hidden = now;
    }
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(Commits(log), hidden) << "commits while nobody sees the window";
    ASSERT_TRUE(desktop->Hide(false));

    const std::optional<int> tick = ShownTick(*desktop, closest);
    ASSERT_TRUE(tick) << "no tick drew what the window shows; the closest differed in " << closest;
    // Hidden for 3.5 s at least, 70 ticks: a third of them on a busy
    // machine, where an animation that waited for the window has a few.
    EXPECT_GT(*tick, *before + 20) << "the animation went on while hidden";

    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(20s), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Desktops, HiddenDesktopWindow, ::testing::ValuesIn(Hiding()), RowName);
