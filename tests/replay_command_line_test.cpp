// particules-replay's command line: its usage, its version, its refusals
// of bad input, and what it shows on a terminal.
#include "options.h"
#include "process.h"
#include "replay_fixture.h"
#include "scratch.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

// Run gives the exit status and leaves the tool's standard output in out_ and its standard error
// in err_. The options are searched for with two spaces before and one after, which matches an
// entry of the indented list rather than a mention inside a sentence; "-h, --help" is one entry,
// so it is looked for whole.
TEST_F(Replay, HelpPrintsTheUsageWithALineForEachOption)
{
    ASSERT_EQ(Run({"--help"}), 0);
    for (const char* option :
         {"--ticks", "--size", "--resize", "--state", "--png", "--gif", "--every", "-h, --help", "--version"}) {
        EXPECT_NE(out_.find(std::string("  ") + option + " "), std::string::npos) << option;
    }
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(out_.rfind("usage: particules-replay --ticks N", 0), 0u);
    // A copy, because the next Run replaces out_.
    const std::string usage = out_;
    ASSERT_EQ(Run({"-h"}), 0);
    EXPECT_EQ(out_, usage);
    ASSERT_EQ(Run({"--version"}), 0);
    EXPECT_EQ(out_, "particules-replay 1.0.1\n");
    // An option that takes no value refuses one given with "=" instead of ignoring it.
    EXPECT_EQ(Run({"--version=2"}), 2);
    EXPECT_EQ(err_, "particules-replay: '--version=2': takes no value (see --help)\n");
}

// As coreutils do: what could not be written is a failure, not a success.
TEST_F(Replay, HelpAndVersionOnAFullDeviceFailWithOneLine)
{
    for (const char* option : {"--help", "--version"}) {
        // Process is used directly because standard output has to go to /dev/full, where every
        // write fails with ENOSPC.
        testprocess::Process tool({PARTICULES_REPLAY_EXE, option}, "", File("stderr").string(), "/dev/full");
        // Wait gives an empty optional when the limit passes, so a tool that hangs fails this
        // comparison too.
        EXPECT_EQ(tool.Wait(60s), std::optional<int>(1)) << option;
        EXPECT_EQ(scratch::Read(File("stderr")), "particules-replay: standard output: No space left on device\n");
    }
}

TEST_F(Replay, BadInputEndsTheRunWithOneLineNamingTheOptionAndStatusTwo)
{
    // The rows share this path, and it must never come into being: the check of Listing() after
    // each run relies on that.
    const std::string out = File("out.csv").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Some rows sit at a boundary. "0x480" is a width of zero, not a hexadecimal number, so it is
    // out of range, while "x480" has no width and is not a size. "--state" after "--ticks" is not
    // taken as its value, but "-3" is, and then fails as a number. 18446744073709551615 is 2^64 -
    // 1, so it fits 64 bits and is refused by the limit of 1000000000, which 1000000001 passes by
    // one. Two resizes at tick 3 show that the ticks must strictly increase.
    const Case cases[] = {
        {{"--ticks", "5", "--state", out, "--fast"}, "'--fast': unknown option"},
        {{"--ticks", "2\n", "--state", out}, "--ticks: '2\\x0a' is not a whole number"},
        {{"--ticks", "5", "--state", out, "extra"}, "'extra': unexpected argument"},
        {{"--state", out}, "--ticks: missing"},
        {{"--ticks", "--state", out}, "--ticks: needs a value"},
        {{"--ticks", "-3", "--state", out}, "--ticks: '-3' is not a whole number"},
        {{"--ticks", "1e3", "--state", out}, "--ticks: '1e3' is not a whole number"},
        {{"--ticks", "99999999999999999999", "--state", out}, "--ticks: '99999999999999999999'"},
        {{"--ticks", "5", "--ticks", "6", "--state", out}, "--ticks: given more than once"},
        {{"--ticks", "5"}, "no output"},
        {{"--ticks", "5", "--size", "0x480", "--state", out}, "--size: '0x480' is out of range"},
        {{"--ticks", "5", "--size", "8193x480", "--state", out}, "--size: '8193x480' is out of range"},
        {{"--ticks", "5", "--size", "696*480", "--state", out}, "--size: '696*480' is not a size"},
        {{"--ticks", "5", "--size", "x480", "--state", out}, "--size: 'x480' is not a size"},
        {{"--ticks", "5", "--resize", "3:10x10", "--resize", "3:20x20", "--state", out}, "does not come after"},
        {{"--ticks", "5", "--resize", "0:10x10", "--state", out}, "--resize: '0:10x10': the tick is from 1 up"},
        {{"--ticks", "5", "--resize", "6:10x10", "--state", out}, "--resize: tick 6 comes after the last tick, 5"},
        {{"--ticks", "5", "--resize", "10x10", "--state", out}, "--resize: '10x10' is not T:WxH"},
        {{"--ticks", "5", "--resize", "2:10x0", "--state", out}, "--resize: '10x0' is out of range"},
        {{"--ticks", "5", "--every", "2", "--state", out}, "--every: only goes with --gif"},
        {{"--ticks", "5", "--every", "0", "--gif", out}, "--every: '0' is not a whole number from 1 to 13107"},
        {{"--ticks", "2", "--every", "3", "--gif", out}, "--gif: no frame to write"},
        {{"--ticks", "5", "--state", out, "--png", out}, "' is also the --state file"},
        {{"--ticks", "5", "--state", out, "--png", File("./out.csv").string()},
         "' is the same file as the --state file"},
        {{"--ticks", "18446744073709551615", "--state", out}, "--ticks: '18446744073709551615' is too large"},
        {{"--ticks", "1000000001", "--state", out}, "--ticks: '1000000001' is too large: at most 1000000000"},
        {{"--ticks", std::string(100000, '7'), "--state", out}, "--ticks: '7777777777777777777777777777...777"},
        {{"--ticks", "5", std::string(100000, 'x'), "--state", out}, "'xxxxxxxxxxxxxxxxxxxxxxxxxxxx...xxxx"},
        {{"--ticks", "5", "--state", ""}, "--state: the file name is empty"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.arguments), 2) << c.message;
        EXPECT_EQ(err_.rfind("particules-replay: ", 0), 0u) << err_;
        // The message is a fragment, so a row can give just the part that tells its refusal from
        // the others.
        EXPECT_NE(err_.find(c.message), std::string::npos) << "expected '" << c.message << "' in: " << err_;
        EXPECT_TRUE(err_.ends_with(" (see --help)\n")) << err_;
        // Together with the ending above, this leaves the final newline as the only one. The row
        // with "2\n" would break it if the argument were echoed raw rather than as \x0a.
        EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
        // The two rows with arguments of 100000 characters are the ones that would exceed this if
        // quoted whole.
        EXPECT_LT(err_.size(), 200u) << "an argument is quoted a few dozen bytes at most";
        // Status two also means that the refusal came before any output or temporary file was left
        // behind.
        EXPECT_TRUE(Listing().empty()) << c.message;
    }
}

// A long run shows a line that rewrites itself, on a terminal only.
TEST_F(Replay, ALongRunShowsItsProgressOnATerminalOnly)
{
    const std::string table = File("state.csv").string();
    // The same number of ticks as in the terminal runs below, so the silence here is not due to a
    // shorter run.
    ASSERT_EQ(Run({"--ticks", "8000", "--state", table}), 0);
    EXPECT_EQ(err_, "") << "nothing where standard error is not a terminal";
    // script(1) gives the tool a terminal, and copies what it shows.
    const std::string command =
        testprocess::ShellWord(PARTICULES_REPLAY_EXE) + " --ticks 8000 --state " + testprocess::ShellWord(table);
    // The second argument replaces the program that Run starts. With -e, script passes on the
    // tool's own exit status, so the 0 is the tool's; the typescript itself goes to /dev/null.
    ASSERT_EQ(Run({"-qfec", command, "/dev/null"}, {"script"}), 0) << err_;
    // "\r" goes back to the first column and "\033[K" clears to the end of the line, so a shorter
    // text leaves no remains of a longer one.
    EXPECT_NE(out_.find("\r\033[Kparticules-replay: tick "), std::string::npos) << out_;
    EXPECT_NE(out_.find(" of 8000, "), std::string::npos) << out_;
    EXPECT_NE(out_.find(" ticks a second"), std::string::npos) << out_;
    EXPECT_TRUE(out_.ends_with("\r\033[K")) << "erased at the end: " << out_;

    // A table written to the same terminal starts on a line of its own.
    const std::string shown = testprocess::ShellWord(PARTICULES_REPLAY_EXE) + " --ticks 8000 --state -";
    ASSERT_EQ(Run({"-qfec", shown, "/dev/null"}, {"script"}), 0) << err_;
    EXPECT_NE(out_.find(" ticks a second"), std::string::npos) << out_;
    // The erasing sequence must stand between the last progress text and the table's header;
    // otherwise "pool,slot," would be shown behind the tick count.
    EXPECT_NE(out_.find(" ticks a second\r\033[Kpool,slot,"), std::string::npos) << out_.substr(0, 300);
}

// Parse is called in this process, with no tool run and no files, so the parsed values themselves
// can be checked.
TEST(ReplayOptions, ParsesEveryOptionAndTheirDefaults)
{
    const replay::ParseResult defaults = replay::Parse({"--ticks", "7", "--state", "s"});
    // std::get throws if the result holds something other than Options, so a refused command line
    // fails the test here. The reference points into the result, which must stay alive as long as
    // it is used.
    const auto& d = std::get<replay::Options>(defaults);
    EXPECT_EQ(d.ticks, 7u);
    EXPECT_EQ(d.size.width, 696);
    EXPECT_EQ(d.size.height, 480);
    EXPECT_EQ(d.every, 1u);

    // Both spellings, "--ticks=9" and "--size 1x8192", are mixed on purpose. The values are the
    // outermost accepted ones: 0 and 8193 are refused as sides above, and a resize may fall on the
    // last tick, 9, but not after it.
    const replay::ParseResult full = replay::Parse({"--ticks=9", "--size", "1x8192", "--resize", "1:5x6",
                                                    "--resize=9:7x8", "--gif", "g", "--every", "3", "--png", "p"});
    const auto& f = std::get<replay::Options>(full);
    EXPECT_EQ(f.ticks, 9u);
    EXPECT_EQ(f.size.width, 1);
    EXPECT_EQ(f.size.height, 8192);
    // An ASSERT, since the lines below index the second element.
    ASSERT_EQ(f.resizes.size(), 2u);
    EXPECT_EQ(f.resizes[1].tick, 9u);
    // "9:7x8" is tick, width, height, so a swap of the two sides would give 7 here.
    EXPECT_EQ(f.resizes[1].size.height, 8);
    EXPECT_EQ(f.gifPath, "g");
    EXPECT_EQ(f.pngPath, "p");
    EXPECT_EQ(f.every, 3u);
}
