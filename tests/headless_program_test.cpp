// The window program built on the headless backend: it ticks on the clock,
// as the other backends do, instead of spinning a core, and SIGINT and
// SIGTERM end it with status 0.
#include "process.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The CPU time of process `pid` so far, in seconds.
double CpuSeconds(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    double nanoseconds = 0;
    stat >> nanoseconds;
    return nanoseconds / 1e9;
}

// How often process `pid` has given up its core of its own accord so far:
// once a wait, so once a tick for a program that sleeps between its ticks.
long Waits(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
            return std::stol(line.substr(line.find(':') + 1));
        }
    }
    return -1;
}

class HeadlessProgram : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(HeadlessProgram, TicksOnTheClockAndEndsOnASignal)
{
    const std::string errors = scratch::File("headless-" + std::to_string(GetParam()) + ".err");
    testprocess::Process program({PARTICULES_ON_HEADLESS_EXE}, "", errors);
    std::this_thread::sleep_for(1s);
    const long before = Waits(program.Pid());
    std::this_thread::sleep_for(2s);
    // Twenty ticks a second, each after a wait: some forty waits, where a
    // program that never ticks waits once and a spinning one never does.
    const long waits = Waits(program.Pid()) - before;
    EXPECT_GE(waits, 20);
    EXPECT_LE(waits, 80);
    // Spinning takes the whole of its core; twenty ticks a second take a
    // few hundredths of it.
    EXPECT_LT(CpuSeconds(program.Pid()), 1.5);
    program.Signal(GetParam());
    EXPECT_EQ(program.Wait(10s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

// Signals that keep coming while the program ends, after the one that
// ended its loop, change nothing: status 0.
TEST(HeadlessProgram, SignalsThatComeWhileItEndsLeaveStatusZero)
{
    const std::string errors = scratch::File("headless-storm.err");
    testprocess::Process program({PARTICULES_ON_HEADLESS_EXE}, "", errors);
    ASSERT_TRUE(program.HoldsSigterm(30s));
    std::optional<int> status;
    for (int i = 0; i < 100000 && !status; ++i) {
        program.Signal(SIGTERM);
        status = program.Wait(0ms);
    }
    EXPECT_EQ(status.value_or(program.Wait(10s).value_or(-1)), 0);
    EXPECT_EQ(scratch::Read(errors), "");
}

#ifdef PARTICULES_SDL2_THEN_HEADLESS_EXE
// SDL2 declines where no X display is named, so that a backend listed
// after it is tried: here headless, which always accepts.
TEST(HeadlessProgram, IsTakenAfterAnSdl2ThatDeclines)
{
    const std::string errors = scratch::File("after-sdl2.err");
    testprocess::Process program({PARTICULES_SDL2_THEN_HEADLESS_EXE}, "", errors, {}, {{"WAYLAND_DISPLAY", ""}});
    // Ten waits, ten ticks, however busy the machine.
    for (const auto until = std::chrono::steady_clock::now() + 60s;
         Waits(program.Pid()) < 10 && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(program.Wait(0ms), std::nullopt) << scratch::Read(errors);
    EXPECT_GE(Waits(program.Pid()), 10) << "it ticks";
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(10s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}
#endif

INSTANTIATE_TEST_SUITE_P(Signals, HeadlessProgram, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& row) {
                             return std::string(row.param == SIGINT ? "Sigint" : "Sigterm");
                         });
