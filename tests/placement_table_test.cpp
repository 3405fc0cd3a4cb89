// The real program on X11 in each of its placements, as one table: started,
// the window's pixels compared with the animation's exactly once it is well
// under way (frame_match.h), then ended as that placement is ended, with
// status 0 and nothing said.
#include "census.h"
#include "frame_match.h"
#include "scratch.h"
#include "x11_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

enum class Target : std::uint8_t { Form1, Root, Host };
enum class Ending : std::uint8_t { CloseRequest, Sigterm, Sigint };

using Manager = x11test::Session::Manager;

struct Placed {
    const char* name;
    Manager manager;
    // "HOST" stands for the host window's id.
    std::vector<std::string> arguments;
    Target target;
    // The host window's size, for Target::Host.
    int hostWidth;
    int hostHeight;
    // The form's outer size (0: the client area's, where the window
    // manager reports no frame), and how the window shows it.
    int outerWidth;
    int outerHeight;
    framematch::Shown shown;
    // The client area's size where it is known, else 0.
    int clientWidth;
    int clientHeight;
    Ending ending;
    // The X server's screen (x11_session.h).
    const char* screen = "1280x1024";
};

void PrintTo(const Placed& placed, std::ostream* out)
{
    *out << placed.name;
}

class Placement : public ::testing::TestWithParam<Placed> {};

}  // namespace

TEST_P(Placement, ShowsTheFormPixelForPixelAndEndsWithZero)
{
    const Placed& placed = GetParam();
    x11test::Session session(placed.manager, 24, placed.screen);
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> desktop = session.Capture(session.Root(), width, height);
    std::optional<x11test::XWindow> host;
    std::vector<std::string> argv{PARTICULES_EXE};
    for (const std::string& argument : placed.arguments) {
        if (argument == "HOST") {
            host = session.Cover(100, 50, placed.hostWidth, placed.hostHeight);
            argv.push_back(std::to_string(*host));
        } else {
            argv.push_back(argument);
        }
    }
    const std::string errors = scratch::File(std::string("placement-") + placed.name + ".err");
    testprocess::Process program(argv, session.Name(), errors);
    std::optional<x11test::XWindow> target = placed.target == Target::Root ? session.Root() : host;
    if (placed.target == Target::Form1) {
        target = session.FindWindow("Form1", 60s);
    }
    ASSERT_TRUE(target) << "no window titled Form1; stderr: " << scratch::Read(errors);
    const Census census = CountUntil(session, *target, 30s, BothEffects);
    ASSERT_TRUE(BothEffects(census)) << scratch::Read(errors);
    EXPECT_EQ(census.blueRight, 0) << "the fountain stays left of the middle";

    // The first ticks are nearly black: a frame well after them.
    std::this_thread::sleep_for(3s);
    int outerWidth = placed.outerWidth;
    int outerHeight = placed.outerHeight;
    if (outerWidth == 0) {
        session.Capture(*target, outerWidth, outerHeight);
    }
    framematch::Capture last;
    long closest = 0;
    const std::optional<int> tick = framematch::CaptureUntilMatched(
        [&] {
            last = framematch::Capture{};
            last.pixels = session.Capture(*target, last.width, last.height);
            return last;
        },
        outerWidth, outerHeight, 2400, 10, &closest, placed.shown);
    ASSERT_TRUE(tick) << "no tick drew the window's " << last.width << " x " << last.height
                      << " pixels; the closest differed in " << closest;
    EXPECT_GT(*tick, 40);
    if (placed.clientWidth > 0) {
        EXPECT_EQ(last.width, placed.clientWidth);
        EXPECT_EQ(last.height, placed.clientHeight);
    }

    switch (placed.ending) {
    case Ending::CloseRequest:
        session.RequestClose(*target);
        break;
    case Ending::Sigterm:
        program.Signal(SIGTERM);
        break;
    case Ending::Sigint:
        program.Signal(SIGINT);
        break;
    }
    EXPECT_EQ(program.Wait(20s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
    if (placed.target == Target::Root) {
        EXPECT_TRUE(session.Capture(session.Root(), width, height) == desktop) << "the desktop is given back as it was";
    }
}

// On a 1280 x 1024 screen. The designed window's outer frame is 696 x 480
// from the start: its client area is sized to make it so once openbox has
// framed it, and until then the client area is the whole frame. i3 tiles
// it over its screen before the first tick, and reports no frame: the form
// is the tile from the start.
INSTANTIATE_TEST_SUITE_P(X11, Placement,
                         ::testing::Values(Placed{"DesignedUnderOpenbox",
                                                  Manager::Openbox,
                                                  {},
                                                  Target::Form1,
                                                  0,
                                                  0,
                                                  696,
                                                  480,
                                                  framematch::Shown::TopLeft,
                                                  0,
                                                  0,
                                                  Ending::CloseRequest},
                                           Placed{"DesignedTiledByI3",
                                                  Manager::I3,
                                                  {},
                                                  Target::Form1,
                                                  0,
                                                  0,
                                                  0,
                                                  0,
                                                  framematch::Shown::TopLeft,
                                                  0,
                                                  0,
                                                  Ending::CloseRequest},
                                           Placed{"FullScreen",
                                                  Manager::Openbox,
                                                  {"--fullscreen"},
                                                  Target::Form1,
                                                  0,
                                                  0,
                                                  1280,
                                                  1024,
                                                  framematch::Shown::TopLeft,
                                                  1280,
                                                  1024,
                                                  Ending::Sigint},
                                           Placed{"Root",
                                                  Manager::Bare,
                                                  {"--root"},
                                                  Target::Root,
                                                  0,
                                                  0,
                                                  1280,
                                                  1024,
                                                  framematch::Shown::TopLeft,
                                                  1280,
                                                  1024,
                                                  Ending::Sigterm},
                                           Placed{"InAnotherProgramsWindow",
                                                  Manager::Bare,
                                                  {"--window-id", "HOST"},
                                                  Target::Host,
                                                  600,
                                                  400,
                                                  600,
                                                  400,
                                                  framematch::Shown::TopLeft,
                                                  600,
                                                  400,
                                                  Ending::Sigterm},
                                           // A host under 300 pixels tall is a preview: the saver
                                           // as it would cover the screen, shrunk to fit.
                                           Placed{"Preview",
                                                  Manager::Bare,
                                                  {"--window-id", "HOST"},
                                                  Target::Host,
                                                  200,
                                                  150,
                                                  1280,
                                                  1024,
                                                  framematch::Shown::Shrunk,
                                                  200,
                                                  150,
                                                  Ending::Sigterm},
                                           // With two monitors, the saver's animation is on the
                                           // first, at its size: so is the preview's.
                                           Placed{"PreviewOnTwoMonitors",
                                                  Manager::Bare,
                                                  {"--window-id", "HOST"},
                                                  Target::Host,
                                                  200,
                                                  150,
                                                  1280,
                                                  1024,
                                                  framematch::Shown::Shrunk,
                                                  200,
                                                  150,
                                                  Ending::Sigterm,
                                                  x11test::Session::kTwoMonitors}),
                         [](const ::testing::TestParamInfo<Placed>& row) { return std::string(row.param.name); });
