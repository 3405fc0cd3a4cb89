// An X server that stops answering while the program runs (SIGSTOP, as a
// hung one) leaves it in Xlib's wait for a reply, which takes no signal:
// SIGTERM still ends it, with status 0 and nothing said, within about a
// second, in every placement, and the idle saver with the saver it shows.
#include "census.h"
#include "desktop_driver.h"
#include "process.h"
#include "scratch.h"
#include "x11_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

struct FrozenServerCase {
    const char* name;
    std::vector<std::string> options;
};

void PrintTo(const FrozenServerCase& row, std::ostream* out)
{
    *out << row.name;
}

class FrozenServer : public testing::TestWithParam<FrozenServerCase> {};

// Whether process `pid` is inside poll(), as Xlib waits for a reply (its
// own waits use ppoll() and sigtimedwait()).
bool WaitsForAReply(int pid)
{
    constexpr long kPoll = 7;
    std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    return (call >> number) && number == kPoll;
}

}  // namespace

TEST_P(FrozenServer, SigtermStillEndsItWithZeroAtOnce)
{
    x11test::Session session;
    const std::string errors = scratch::NewFile("frozen-server-errors");
    std::vector<std::string> argv{PARTICULES_EXE};
    argv.insert(argv.end(), GetParam().options.begin(), GetParam().options.end());
    testprocess::Process program(argv, session.Name(), errors);
    const bool idle = std::find(argv.begin(), argv.end(), "--idle") != argv.end();
    const bool root = std::find(argv.begin(), argv.end(), "--root") != argv.end();
    if (root) {
        // Its particles on the root, of colours that the server's own
        // background never has.
        const auto drawn = [&] {
            int width = 0;
            int height = 0;
            const std::vector<std::uint32_t> screen = session.Capture(session.Root(), width, height);
            const Census census = CountPixels(screen, width, height);
            return census.blueLeft > 0 && census.redRight > 0;
        };
        bool shown = false;
        for (const auto until = std::chrono::steady_clock::now() + 30s;
             !(shown = drawn()) && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(shown) << "nothing drawn on the root: " << scratch::Read(errors);
    } else {
        ASSERT_TRUE(session.FindWindow("Form1", 30s)) << scratch::Read(errors);
    }
    // The one that draws: the saver, under the idle saver.
    int drawing = program.Pid();
    if (idle) {
        // Looked for until it is listed: one look right after its window
        // showed once found none, on a busy machine.
        std::optional<int> saver;
        for (const auto until = std::chrono::steady_clock::now() + 20s;
             !(saver = desktoptest::SaverPid(program)) && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(saver) << "no saver under the waiting program: " << scratch::Read(errors);
        drawing = *saver;
    }
    session.Freeze();
    const std::unique_ptr<x11test::Session, void (*)(x11test::Session*)> thawing(
        &session, [](x11test::Session* frozen) { frozen->Thaw(); });
    // Its next frame's round trip, which the server never answers.
    bool stuck = false;
    for (const auto until = std::chrono::steady_clock::now() + 20s;
         !(stuck = WaitsForAReply(drawing)) && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(stuck) << "it never waited for the frozen server";
    const auto asked = std::chrono::steady_clock::now();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(20s), std::optional<int>(0)) << "SIGTERM did not end it";
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s) << "it waited for the server";
    EXPECT_EQ(scratch::Read(errors), "");
    if (idle) {
        EXPECT_NE(kill(drawing, 0), 0) << "the saver is still there";
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, FrozenServer,
                         testing::Values(FrozenServerCase{"Window", {}},
                                         FrozenServerCase{"FullScreen", {"--fullscreen"}},
                                         FrozenServerCase{"Saver", {"--saver"}}, FrozenServerCase{"Root", {"--root"}},
                                         FrozenServerCase{"IdleSaver", {"--saver", "--idle", "1"}}),
                         [](const testing::TestParamInfo<FrozenServerCase>& row) {
                             return std::string(row.param.name);
                         });
