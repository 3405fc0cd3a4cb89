// particules-replay's state table: the animation's own particles, the same
// bytes from run to run and from the native build to the WebAssembly one.
#include "animation_run.h"
#include "backends/headless/headless.h"
#include "main.h"
#include "replay_fixture.h"
#include "scratch.h"
#include "state_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

double Real(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

struct Size {
    std::int32_t width;
    std::int32_t height;
};

std::string SizeText(const Size& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The particle table after `ticks` ticks, computed in this process: the
// window created at sizes[0], and sizes[t] taken just before tick t.
std::string InProcessTable(std::uint64_t ticks, const std::vector<Size>& sizes)
{
    animation::Start();
    platform::headless::Resize(Form1->WindowHandle(), sizes[0].width, sizes[0].height);
    for (std::uint64_t tick = 1; tick <= ticks; ++tick) {
        if (tick < sizes.size()) {
            platform::headless::Resize(Form1->WindowHandle(), sizes[tick].width, sizes[tick].height);
        }
        animation::Step();
    }
    std::string table = replay::StateTable();
    animation::Stop();
    return table;
}

}  // namespace

TEST_F(Replay, TheTablesRowsAreTheAnimationsOwnParticles)
{
    // The tool's table against the one computed here, in this process, by
    // the animation's own passes through the same history; what the
    // particles hold at those ticks is the animation tests' business.
    struct Case {
        std::uint64_t ticks;
        std::vector<Size> sizes;  // the first is the window's at creation, then one before each of ticks 1, 2, ...
    };
    const Case cases[] = {{0, {{696, 480}}}, {22, {{696, 480}}}, {51, {{640, 400}, {1000, 700}, {300, 90}}}};
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"--ticks", std::to_string(c.ticks), "--size", SizeText(c.sizes[0])};
        for (std::size_t tick = 1; tick < c.sizes.size(); ++tick) {
            arguments.insert(arguments.end(), {"--resize", std::to_string(tick) + ":" + SizeText(c.sizes[tick])});
        }
        arguments.insert(arguments.end(), {"--state", File("state.csv").string()});
        ASSERT_EQ(Run(arguments), 0) << err_;
        const std::string table = scratch::Read(File("state.csv"));
        EXPECT_EQ(table.substr(0, table.find('\n')), replay::kStateHeader);
        EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 10501);
        EXPECT_TRUE(table == InProcessTable(c.ticks, c.sizes)) << c.ticks << " ticks: the tables differ";
        EXPECT_EQ(Listing(), std::vector<std::string>{"state.csv"}) << "no temporary file is left";
    }
}

TEST_F(Replay, TheStateTableIsTheSameByteForByteFromRunToRun)
{
    const std::vector<std::string> history{"--ticks",     "400",      "--size",    "640x400",  "--resize",
                                           "50:1000x700", "--resize", "51:300x90", "--resize", "200:696x480"};
    std::vector<std::string> first = history;
    std::vector<std::string> second = history;
    first.insert(first.end(), {"--state", File("a.csv").string()});
    second.insert(second.end(), {"--state", File("b.csv").string()});
    ASSERT_EQ(Run(first), 0) << err_;
    ASSERT_EQ(Run(second), 0) << err_;
    EXPECT_EQ(scratch::Read(File("a.csv")), scratch::Read(File("b.csv")));
}

TEST_F(Replay, AResizeMovesTheThrowPointAndTheGroundLine)
{
    // At 240 high the fountain throws from 160 and lands on 140 at once.
    ASSERT_EQ(Run({"--ticks", "2", "--resize", "1:696x240", "--state", File("state.csv").string()}), 0) << err_;
    const auto rows = Rows(scratch::Read(File("state.csv")));
    EXPECT_EQ(rows.at("tabEau,0")[2], "sechage");
    ASSERT_EQ(Run({"--ticks", "1", "--size", "697x240", "--state", File("state.csv").string()}), 0) << err_;
    const auto sized = Rows(scratch::Read(File("state.csv")));
    EXPECT_EQ(Real(sized.at("tabEau,0")[5]), 160.0);
    EXPECT_EQ(Real(sized.at("tabVolcan,1")[4]), 465.0) << "the crater of a 697-wide window";
}

#ifdef PARTICULES_REPLAY_WASM
// The WebAssembly build under Node.js's WASI: the same doubles to the last
// bit, through a long run with a history of sizes.
const std::vector<std::string> kWasmTool{PARTICULES_NODE, PARTICULES_NODE_WASI_RUN, PARTICULES_REPLAY_WASM};

TEST_F(Replay, TheWebAssemblyBuildWritesTheSameTableByteForByte)
{
    const std::vector<std::string> history{"--ticks",  "6000",          "--size",   "640x400",
                                           "--resize", "700:1000x700",  "--resize", "701:300x90",
                                           "--resize", "2500:1200x900", "--resize", "4000:696x480"};
    std::vector<std::string> native = history;
    std::vector<std::string> wasm = history;
    native.insert(native.end(), {"--state", File("native.csv").string()});
    wasm.insert(wasm.end(), {"--state", File("wasm.csv").string()});
    ASSERT_EQ(Run(native), 0) << err_;
    ASSERT_EQ(Run(wasm, kWasmTool), 0) << err_;
    EXPECT_EQ(err_, "") << "not even Node.js's warning that its WASI is experimental";
    const std::string table = scratch::Read(File("wasm.csv"));
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 10501);
    EXPECT_TRUE(table == scratch::Read(File("native.csv"))) << "the tables differ";
}

TEST_F(Replay, TheWebAssemblyBuildReportsErrorsAsTheNativeOneDoes)
{
    const std::string missing = (directory_ / "no-such-folder" / "state.csv").string();
    const std::vector<std::string> failures[] = {{"--ticks", "5", "--state", missing},
                                                 {"--ticks", "-1", "--state", File("state.csv").string()}};
    for (const std::vector<std::string>& arguments : failures) {
        const int status = Run(arguments);
        const std::string native = err_;
        EXPECT_EQ(Run(arguments, kWasmTool), status) << native;
        EXPECT_EQ(err_, native);
    }
    EXPECT_EQ(err_, "particules-replay: --ticks: '-1' is not a whole number from 0 up (see --help)\n");
    EXPECT_EQ(Run({"--ticks", "5", "--png", File("a.png").string()}, kWasmTool), 2);
    EXPECT_NE(err_.find("--png: this build writes no images"), std::string::npos) << err_;
    // ".." climbs out of the folders that the runtime gives: refused before
    // the run, where it failed once the run was over.
    EXPECT_EQ(Run({"--ticks", "5", "--state", "../x.csv"}, kWasmTool), 2);
    EXPECT_EQ(err_, "particules-replay: --state: '../x.csv' climbs out with '..', which this build cannot (WASI "
                    "reaches only the folders it is given) (see --help)\n");
    EXPECT_TRUE(Listing().empty());
}
#endif
