// The program as X11 screen-saver hosts run it: in the root window, in a
// window of another program's, and full screen in a window of its own.
#include "census.h"
#include "scratch.h"
#include "x11_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

using namespace std::chrono_literals;

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ErrorsFile()
{
    static int runs = 0;
    return scratch::File("screen-saver-" + std::to_string(++runs) + ".err");
}

// At an outer height of H the fountain lands on H - 100; a landing
// overshoots the line by its last step plus its dot. Thrown from two thirds
// of the height, the fall is longer on a taller screen, and so is the last
// step: 28 pixels at the fastest at 480 high, and under 60 at 1024 (as
// under 50 for a flight thrown under an older, lower line at 560).
void ExpectLandingsOn(const Census& census, int height, int overshoot = 30)
{
    EXPECT_GE(census.lowestBlue, height - 100 - 1) << "the landings are on the height less 100";
    EXPECT_LE(census.lowestBlue, height - 100 + overshoot) << "and none below it";
}

}  // namespace

TEST(ScreenSaver, RootDrawsOnABareScreenLandingOnItsHeightLess100)
{
    x11test::Session bare(false);
    const std::string errors = ErrorsFile();
    testprocess::Process program({PARTICULES_EXE, "--root"}, bare.Name(), errors);
    const Census census = CountUntil(bare, bare.Root(), 20s,
                                     [](const Census& c) { return BothEffects(c) && c.lowestBlue >= 1024 - 101; });
    EXPECT_EQ(census.width, 1280);
    EXPECT_TRUE(BothEffects(census)) << ReadText(errors);
    ExpectLandingsOn(census, 1024, 60);
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(10s), std::optional<int>(0)) << "SIGTERM, as a host stops it";
    EXPECT_EQ(ReadText(errors), "");
}

TEST(ScreenSaver, InAnotherProgramsWindowFollowsItsSizeAndEndsWhenItGoes)
{
    x11test::Session session;
    const x11test::XWindow host = session.Cover(100, 50, 600, 400);
    const std::string errors = ErrorsFile();
    testprocess::Process program({PARTICULES_EXE, "-window-id", std::to_string(host)}, session.Name(), errors);
    Census census = CountUntil(session, host, 20s, [](const Census& c) { return c.lowestBlue >= 400 - 101; });
    ASSERT_TRUE(BothEffects(census)) << ReadText(errors);
    ExpectLandingsOn(census, 400);

    session.ResizeCover(host, 800, 560);
    census = CountUntil(session, host, 20s, [](const Census& c) { return c.lowestBlue >= 560 - 101; });
    ExpectLandingsOn(census, 560, 50);
    const x11test::Geometry g = session.GetGeometry(host);
    EXPECT_EQ(g.x, 100) << "never moved";
    EXPECT_EQ(g.y, 50);
    EXPECT_EQ(g.width, 800) << "never resized";
    EXPECT_EQ(g.height, 560);
    EXPECT_EQ(session.Title(host), "") << "never retitled";

    session.Uncover(host);
    EXPECT_EQ(program.Wait(10s), std::optional<int>(0)) << "a window destroyed under it ends it quietly";
    EXPECT_EQ(ReadText(errors), "");
}

TEST(ScreenSaver, FullScreenCoversTheScreenInAWindowOfItsOwn)
{
    x11test::Session session;
    const std::string errors = ErrorsFile();
    testprocess::Process program({PARTICULES_EXE, "--fullscreen"}, session.Name(), errors);
    const auto window = session.FindWindow("Form1", 60s);
    ASSERT_TRUE(window) << ReadText(errors);
    x11test::Geometry g;
    for (int attempt = 0; attempt < 100 && (g.width != 1280 || g.height != 1024); ++attempt) {
        std::this_thread::sleep_for(50ms);
        g = session.GetGeometry(*window);
    }
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, 1280);
    EXPECT_EQ(g.height, 1024);
    EXPECT_EQ(g.top + g.left + g.right + g.bottom, 0) << "no frame";
    const Census census =
        CountUntil(session, *window, 20s, [](const Census& c) { return BothEffects(c) && c.lowestBlue >= 1024 - 101; });
    ExpectLandingsOn(census, 1024, 60);
    session.RequestClose(*window);
    EXPECT_EQ(program.Wait(20s), std::optional<int>(0)) << ReadText(errors);
}

TEST(ScreenSaver, AWindowThatDoesNotExistIsNamedInOneLine)
{
    x11test::Session bare(false);
    const std::string errors = ErrorsFile();
    testprocess::Process program({PARTICULES_EXE, "--window-id", "0x7fffff0"}, bare.Name(), errors);
    EXPECT_EQ(program.Wait(20s), std::optional<int>(1));
    EXPECT_EQ(ReadText(errors), "particules: cannot draw in window 0x7fffff0 (134217712): there is no such window on "
                                "display " +
                                    bare.Name() + "\n");
}

TEST(ScreenSaver, BadInputIsStatusTwoWithAUsageLine)
{
    const std::string errors = ErrorsFile();
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--window-id"}, {"--window-id", "12z"}, {"-rooot"}, {"extra"}}) {
        std::vector<std::string> command{PARTICULES_EXE};
        command.insert(command.end(), arguments.begin(), arguments.end());
        testprocess::Process program(command, "", errors);
        EXPECT_EQ(program.Wait(20s), std::optional<int>(2)) << arguments[0];
        const std::string text = ReadText(errors);
        EXPECT_EQ(text.rfind("particules: ", 0), 0u) << text;
        EXPECT_NE(text.find("(see --help)\n"), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
    const std::string out = scratch::File("help.out");
    testprocess::Process help({PARTICULES_EXE, "--help"}, "", errors, out);
    EXPECT_EQ(help.Wait(20s), std::optional<int>(0));
    EXPECT_EQ(ReadText(out).rfind("usage: particules [--root | --window-id ID | --fullscreen]\n", 0), 0u);
    testprocess::Process version({PARTICULES_EXE, "-version"}, "", errors, out);
    EXPECT_EQ(version.Wait(20s), std::optional<int>(0));
    EXPECT_EQ(ReadText(out), "particules 1.0.0\n");
}
