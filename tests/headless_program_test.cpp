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

class HeadlessProgram : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(HeadlessProgram, TicksOnTheClockAndEndsOnASignal)
{
    const std::string errors = scratch::File("headless-" + std::to_string(GetParam()) + ".err");
    testprocess::Process program({PARTICULES_ON_HEADLESS_EXE}, "", errors);
    std::this_thread::sleep_for(2s);
    // Spinning takes the whole of its core; twenty ticks a second take a
    // few hundredths of it.
    EXPECT_LT(CpuSeconds(program.Pid()), 1.0);
    program.Signal(GetParam());
    EXPECT_EQ(program.Wait(10s), std::optional<int>(0));
    EXPECT_EQ(scratch::Read(errors), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, HeadlessProgram, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& row) {
                             return std::string(row.param == SIGINT ? "Sigint" : "Sigterm");
                         });
