// particules-replay, run as a program: its outputs read back, its errors
// and their exit statuses, and what it leaves on disk.
#include "animation_run.h"
#include "application.h"
#include "gif_writer.h"
#include "headless/headless.h"
#include "main.h"
#include "options.h"
#include "output_file.h"
#include "process.h"
#include "random.h"
#include "scratch.h"
#include "state_table.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Runs the tool as a child process in a scratch folder and checks its exit status, the lines it
// prints, the bytes it writes and the names it leaves behind. Refused arguments are expected to
// give status 2 and outputs that cannot be written status 1. Expected tables come from
// InProcessTable(), which drives the animation in this process, or from a second run of the tool.
// Tests that signal a run midway, or fill its standard output, start the process themselves
// instead of calling Run(). The last few call OutputFile, GifWriter and Parse() directly.
class Replay : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory_ = scratch::Folder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what a run killed before its TearDown() may have left, which Listing() would
        // otherwise report.
        fs::remove_all(directory_);
        // The name of a parameterised test holds a slash, as in
        // "EndsTheRunAndLeavesNoTemporaryFile/Sigint", so the folder can be two levels deep and
        // its parent may have to be made too.
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    // The path is joined but not normalised: File("./out.csv") keeps its "./", which the tests of
    // two spellings of one file depend on.
    fs::path File(const std::string& name) const { return directory_ / name; }

    // Runs the tool (or `program`, its first words before the arguments);
    // its exit status, with what it printed in out_ / err_.
    int Run(std::vector<std::string> arguments, const std::vector<std::string>& program = {PARTICULES_REPLAY_EXE})
    {
        // The program's words go in front, so a launcher such as node or setpriv comes first and
        // the tool's own arguments stay last.
        arguments.insert(arguments.begin(), program.begin(), program.end());
        // The file for standard error is passed before the one for standard output; swapping them
        // would swap out_ and err_.
        testprocess::Process tool(arguments, "", File("stderr").string(), File("stdout").string());
        const std::optional<int> status = tool.Wait(300s);
        out_ = scratch::Read(File("stdout"));
        err_ = scratch::Read(File("stderr"));
        // Both files go before the return, so that Listing() can be compared with the exact names
        // a test expects. A test must not use "stdout" or "stderr" as names of its own, since each
        // Run() overwrites and deletes them.
        fs::remove(File("stdout"));
        fs::remove(File("stderr"));
        // -1 stands for a run that gave no status within 300 seconds; it differs from each status
        // the tests expect.
        return status.value_or(-1);
    }

    // The names in the scratch folder, temporary files included.
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory_)) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator gives names in no set order, so they are sorted to compare with a
        // literal list. Folders count as one name and are not entered.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The rows of a state table, by "pool,slot".
    static std::map<std::string, std::vector<std::string>> Rows(const std::string& table)
    {
        std::map<std::string, std::vector<std::string>> rows;
        std::istringstream lines(table);
        std::string line;
        // Reads the header line and drops it, so that it does not become a row.
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            std::vector<std::string> fields;
            std::istringstream cells(line);
            std::string cell;
            while (std::getline(cells, cell, ',')) {
                fields.push_back(cell);
            }
            // A line starting "tabEau,0,sechage" is stored under "tabEau,0" with "sechage" at
            // index 2: the two key fields stay in the row, so indexes match the table's columns. A
            // line needs at least two fields.
            rows[fields[0] + "," + fields[1]] = fields;
        }
        return rows;
    }

    fs::path directory_;
    // Holds the last Run() only. A test that compares two runs copies it first.
    std::string out_;
    std::string err_;
};

// Text that is not a number reads as 0, which then fails the comparison with the expected
// coordinate.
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
    // Form1 is used only after Start(), and the table is taken before Stop(); keep that order when
    // adding steps.
    animation::Start();
    platform::headless::Resize(*Form1, sizes[0].width, sizes[0].height);
    for (std::uint64_t tick = 1; tick <= ticks; ++tick) {
        // Sizes run out before ticks do: with three sizes and 51 ticks, ticks 1 and 2 resize and
        // ticks 3 to 51 keep the last size. Index 0 was applied before the loop, as the tool's
        // --size is.
        if (tick < sizes.size()) {
            platform::headless::Resize(*Form1, sizes[tick].width, sizes[tick].height);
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
    // No tick at all shows the starting state, 22 ticks run at one size, and 51 ticks go through
    // two resizes on consecutive ticks.
    const Case cases[] = {{0, {{696, 480}}}, {22, {{696, 480}}}, {51, {{640, 400}, {1000, 700}, {300, 90}}}};
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"--ticks", std::to_string(c.ticks), "--size", SizeText(c.sizes[0])};
        // Starts at 1 because sizes[0] has gone into --size. The third case adds "1:1000x700" and
        // "2:300x90", the same history that InProcessTable() applies.
        for (std::size_t tick = 1; tick < c.sizes.size(); ++tick) {
            arguments.insert(arguments.end(), {"--resize", std::to_string(tick) + ":" + SizeText(c.sizes[tick])});
        }
        arguments.insert(arguments.end(), {"--state", File("state.csv").string()});
        ASSERT_EQ(Run(arguments), 0) << err_;
        const std::string table = scratch::Read(File("state.csv"));
        EXPECT_EQ(table.substr(0, table.find('\n')), replay::kStateHeader);
        // One header line and 10500 particle rows, the last one ended by a newline as well.
        EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 10501);
        // A plain comparison under EXPECT_TRUE keeps a failure to one short message; EXPECT_EQ
        // would print both tables.
        EXPECT_TRUE(table == InProcessTable(c.ticks, c.sizes)) << c.ticks << " ticks: the tables differ";
        EXPECT_EQ(Listing(), std::vector<std::string>{"state.csv"}) << "no temporary file is left";
    }
}

TEST_F(Replay, TheStateTableIsTheSameByteForByteFromRunToRun)
{
    // Ticks 50 and 51 resize back to back, from a large window to a very low one, and 349 more
    // ticks follow so that a difference has time to spread.
    const std::vector<std::string> history{"--ticks",     "400",      "--size",    "640x400",  "--resize",
                                           "50:1000x700", "--resize", "51:300x90", "--resize", "200:696x480"};
    std::vector<std::string> first = history;
    std::vector<std::string> second = history;
    first.insert(first.end(), {"--state", File("a.csv").string()});
    second.insert(second.end(), {"--state", File("b.csv").string()});
    // Each run is a process of its own, so equal tables cannot come from state carried over in
    // memory.
    ASSERT_EQ(Run(first), 0) << err_;
    ASSERT_EQ(Run(second), 0) << err_;
    EXPECT_EQ(scratch::Read(File("a.csv")), scratch::Read(File("b.csv")));
}

TEST_F(Replay, AResizeMovesTheThrowPointAndTheGroundLine)
{
    // At 240 high the fountain throws from 160 and lands on 140 at once.
    ASSERT_EQ(Run({"--ticks", "2", "--resize", "1:696x240", "--state", File("state.csv").string()}), 0) << err_;
    const auto rows = Rows(scratch::Read(File("state.csv")));
    // Two ticks are enough: the resize comes before tick 1, and by the end of tick 2 the first
    // drop has already changed state.
    EXPECT_EQ(rows.at("tabEau,0")[2], "sechage");
    ASSERT_EQ(Run({"--ticks", "1", "--size", "697x240", "--state", File("state.csv").string()}), 0) << err_;
    const auto sized = Rows(scratch::Read(File("state.csv")));
    // Index 4 holds the horizontal position and index 5 the vertical one. This run gets its size
    // from --size and not from a resize, so the creation size is shown to move the throw points
    // too.
    EXPECT_EQ(Real(sized.at("tabEau,0")[5]), 160.0);
    EXPECT_EQ(Real(sized.at("tabVolcan,1")[4]), 465.0) << "the crater of a 697-wide window";
}

namespace {

// The decoded picture: three bytes to a pixel, rows from the top down with no padding between
// them.
struct Image {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<png_byte> rgb;
};

// Decodes in libpng's two steps: the first reads the header and fills in the dimensions, the
// second writes the pixels. Failures are recorded with EXPECT because ASSERT cannot be used in a
// function that returns a value; callers then check the dimensions.
Image ReadPng(const fs::path& path)
{
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    EXPECT_NE(png_image_begin_read_from_file(&png, path.c_str()), 0);
    // Set between the two steps: the first fills this field with the file's own format, and both
    // the buffer size and the conversion follow what it holds afterwards.
    png.format = PNG_FORMAT_RGB;
    image.width = png.width;
    image.height = png.height;
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 asks for tightly packed rows, which the index arithmetic in the pixel test
    // assumes.
    EXPECT_NE(png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr), 0);
    return image;
}

}  // namespace

TEST_F(Replay, ThePngHoldsTheCanvasPixelForPixel)
{
    ASSERT_EQ(Run({"--ticks", "22", "--png", File("canvas.png").string()}), 0) << err_;
    const Image image = ReadPng(File("canvas.png"));
    // The dimensions are asserted before any pixel is read, since the index below would run past
    // the buffer of a smaller image.
    ASSERT_EQ(image.width, 696u);
    ASSERT_EQ(image.height, 480u);
    // For the blue byte of (241, 387) in a 696-wide image: (387 * 696 + 241) * 3 + 2 = 808781.
    const auto at = [&](png_uint_32 x, png_uint_32 y, png_uint_32 c) {
        return image.rgb[(y * image.width + x) * 3 + c];
    };
    // Fountain particle 0's dot: 2 x 2 at pixel (241, 387), blue 180.
    for (png_uint_32 y = 387; y <= 388; ++y) {
        for (png_uint_32 x = 241; x <= 242; ++x) {
            EXPECT_EQ(at(x, y, 0), 0);
            EXPECT_EQ(at(x, y, 1), 0);
            EXPECT_EQ(at(x, y, 2), 180);
        }
    }
    // The corner has no blue, so the 180 above belongs to the dot and not to the background.
    EXPECT_EQ(at(0, 0, 2), 0);

    ASSERT_EQ(Run({"--ticks", "3", "--size", "300x200", "--png", File("small.png").string()}), 0) << err_;
    const Image small = ReadPng(File("small.png"));
    EXPECT_EQ(small.width, 300u);
    EXPECT_EQ(small.height, 200u);
}

TEST_F(Replay, TheGifHasAFrameEveryKTicksShownForKTimes50MsAndLoops)
{
    ASSERT_EQ(Run({"--ticks", "30", "--every", "3", "--resize", "10:800x500", "--gif", File("a.gif").string()}), 0)
        << err_;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(File("a.gif").c_str(), &error);
    ASSERT_NE(gif, nullptr);
    // Reads the whole file into SavedImages, which the checks below index; until then only the
    // screen's own fields are filled.
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    // The GIF's screen is as large as the largest size of the run, 800 x 500, though its first
    // frames are smaller.
    EXPECT_EQ(gif->SWidth, 800);
    EXPECT_EQ(gif->SHeight, 500);
    // Frames fall on ticks 3, 6, ... 30, which makes 10. The resize comes before tick 10, so frame
    // 0 (tick 3) is still 696 wide and frame 9 (tick 30) is 800.
    ASSERT_EQ(gif->ImageCount, 10);
    EXPECT_EQ(gif->SavedImages[0].ImageDesc.Width, 696);
    EXPECT_EQ(gif->SavedImages[9].ImageDesc.Width, 800);
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, 5, &control), GIF_OK);
    // GIF delays count hundredths of a second: 3 ticks of 50 ms are 150 ms, or 15.
    EXPECT_EQ(control.DelayTime, 15);
    const GifColorType black = gif->SColorMap->Colors[0];
    EXPECT_EQ(black.Red + black.Green + black.Blue, 0);
    bool loops = false;
    // The loop extension comes before the first frame, which owns it.
    const SavedImage& first = gif->SavedImages[0];
    for (int i = 0; i < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = first.ExtensionBlocks[i];
        // The loop is announced by an application extension whose 11-byte block is this
        // identifier. The length is tested first, so that memcmp never reads past a shorter block.
        loops = loops || (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0);
    }
    EXPECT_TRUE(loops);
    // Frees the saved images too, so `first` must not be used after this call.
    DGifCloseFile(gif, &error);
}

TEST_F(Replay, HelpPrintsTheUsageWithALineForEachOption)
{
    ASSERT_EQ(Run({"--help"}), 0);
    for (const char* option :
         {"--ticks", "--size", "--resize", "--state", "--png", "--gif", "--every", "-h, --help", "--version"}) {
        // The two spaces before and the one after tie the match to the start of an option's own
        // line in the usage, so a mention of the option inside a sentence does not count.
        EXPECT_NE(out_.find(std::string("  ") + option + " "), std::string::npos) << option;
    }
    // rfind from position 0 can match only at position 0, which makes it a test of the prefix. The
    // same form is used for tables and error lines further down.
    EXPECT_EQ(out_.rfind("usage: particules-replay --ticks N", 0), 0u);
    const std::string usage = out_;
    ASSERT_EQ(Run({"-h"}), 0);
    EXPECT_EQ(out_, usage);
    ASSERT_EQ(Run({"--version"}), 0);
    EXPECT_EQ(out_, "particules-replay 1.0.0\n");
    // An option that takes no value is refused when one is attached with "=", instead of the value
    // being dropped.
    EXPECT_EQ(Run({"--version=2"}), 2);
    EXPECT_EQ(err_, "particules-replay: '--version=2': takes no value (see --help)\n");
}

// As coreutils do: what could not be written is a failure, not a success.
TEST_F(Replay, HelpAndVersionOnAFullDeviceFailWithOneLine)
{
    for (const char* option : {"--help", "--version"}) {
        // Run() sends standard output to a file, so the process is started directly here.
        // /dev/full opens normally and then fails each write with "No space left on device".
        testprocess::Process tool({PARTICULES_REPLAY_EXE, option}, "", File("stderr").string(), "/dev/full");
        EXPECT_EQ(tool.Wait(60s), std::optional<int>(1)) << option;
        EXPECT_EQ(scratch::Read(File("stderr")), "particules-replay: standard output: No space left on device\n");
    }
}

TEST_F(Replay, BadInputEndsTheRunWithOneLineNamingTheOptionAndStatusTwo)
{
    // The path is valid and writable, so each refusal comes from the other arguments; the empty
    // listing checked after each case shows it was never created.
    const std::string out = File("out.csv").string();
    struct Case {
        std::vector<std::string> arguments;
        // Only a part of the expected line: it is searched for anywhere in err_, so a case may
        // leave out the end of a message.
        std::string message;
    };
    // Several cases sit just past a limit. 8193 is one more than the largest side, 8192.
    // 18446744073709551615 is the largest 64-bit value and meets the tick limit, while the twenty
    // nines do not fit in 64 bits at all. 13107 is the last --every whose delay fits a GIF's
    // 16-bit field: 13107 * 5 = 65535 hundredths of a second.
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
        EXPECT_NE(err_.find(c.message), std::string::npos) << "expected '" << c.message << "' in: " << err_;
        // One line even when the argument itself holds a newline: the case "2\n" expects it shown
        // as \x0a.
        EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
        // The arguments of 100000 characters are what put this bound to the test: they must be cut
        // in the middle before being quoted.
        EXPECT_LT(err_.size(), 200u) << "an argument is quoted a few dozen bytes at most";
        EXPECT_TRUE(Listing().empty()) << c.message;
    }
}

TEST_F(Replay, AFileThatCannotBeWrittenIsNamedWithTheReasonAndStatusOne)
{
    const std::string missing = (directory_ / "no-such-folder" / "state.csv").string();
    // The PNG path is fine and comes first, yet it must not appear either: one output that cannot
    // be opened stops the others.
    EXPECT_EQ(Run({"--ticks", "5", "--png", File("ok.png").string(), "--state", missing}), 1);
    EXPECT_EQ(err_, "particules-replay: cannot write " + missing + ": No such file or directory\n");
    EXPECT_TRUE(Listing().empty()) << "nothing is written when one output cannot be";

    // A folder in the place of the output file: the run fails, and the folder is still there
    // afterwards.
    fs::create_directories(File("folder"));
    EXPECT_EQ(Run({"--ticks", "5", "--state", File("folder").string()}), 1);
    EXPECT_NE(err_.find("cannot write " + File("folder").string() + ": "), std::string::npos) << err_;
    EXPECT_EQ(Listing(), std::vector<std::string>{"folder"});
}

#ifdef PARTICULES_REPLAY_WASM
// The WebAssembly build under Node.js's WASI: the same doubles to the last
// bit, through a long run with a history of sizes.
const std::vector<std::string> kWasmTool{PARTICULES_NODE, "--no-warnings", PARTICULES_NODE_WASI_RUN,
                                         PARTICULES_REPLAY_WASM};

TEST_F(Replay, TheWebAssemblyBuildWritesTheSameTableByteForByte)
{
    // The two resizes at ticks 700 and 701 follow each other directly, and the last leaves 2001
    // ticks, 4000 to 6000, at the final size. A rounding difference between the builds would have
    // thousands of ticks in which to grow.
    const std::vector<std::string> history{"--ticks",  "6000",          "--size",   "640x400",
                                           "--resize", "700:1000x700",  "--resize", "701:300x90",
                                           "--resize", "2500:1200x900", "--resize", "4000:696x480"};
    std::vector<std::string> native = history;
    std::vector<std::string> wasm = history;
    native.insert(native.end(), {"--state", File("native.csv").string()});
    wasm.insert(wasm.end(), {"--state", File("wasm.csv").string()});
    ASSERT_EQ(Run(native), 0) << err_;
    // The same arguments go through node, which runs the module; only the output's name differs
    // from the native run.
    ASSERT_EQ(Run(wasm, kWasmTool), 0) << err_;
    const std::string table = scratch::Read(File("wasm.csv"));
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 10501);
    EXPECT_TRUE(table == scratch::Read(File("native.csv"))) << "the tables differ";
}

TEST_F(Replay, TheWebAssemblyBuildReportsErrorsAsTheNativeOneDoes)
{
    const std::string missing = (directory_ / "no-such-folder" / "state.csv").string();
    // Status and text are the native build's, as the test of files that cannot be written expects
    // them.
    EXPECT_EQ(Run({"--ticks", "5", "--state", missing}, kWasmTool), 1);
    EXPECT_EQ(err_, "particules-replay: cannot write " + missing + ": No such file or directory\n");
    EXPECT_EQ(Run({"--ticks", "-1", "--state", File("state.csv").string()}, kWasmTool), 2);
    EXPECT_EQ(err_, "particules-replay: --ticks: '-1' is not a whole number from 0 up\n");
    // An image option is refused as a bad argument, with status 2, because this build has no image
    // output.
    EXPECT_EQ(Run({"--ticks", "5", "--png", File("a.png").string()}, kWasmTool), 2);
    EXPECT_NE(err_.find("--png: this build writes no images"), std::string::npos) << err_;
    // ".." climbs out of the folders that the runtime gives: refused before
    // the run, where it failed once the run was over.
    EXPECT_EQ(Run({"--ticks", "5", "--state", "../x.csv"}, kWasmTool), 2);
    EXPECT_EQ(err_, "particules-replay: --state: '../x.csv' climbs out with '..', which this build cannot (WASI "
                    "reaches only the folders it is given)\n");
    EXPECT_TRUE(Listing().empty());
}
#endif

TEST_F(Replay, AnExistingFileIsReplacedOnlyByACompleteNewOne)
{
    // The temporary stream is destroyed at the end of the statement, so the text is on disk before
    // the tool starts.
    std::ofstream(File("state.csv")) << "old contents\n";
    // Arguments are refused before the output is touched, so the old table survives.
    EXPECT_EQ(Run({"--ticks", "x", "--state", File("state.csv").string()}), 2);
    EXPECT_EQ(scratch::Read(File("state.csv")), "old contents\n");

    // Interrupted in the middle of a long run: the old file stays, and the
    // temporary one goes.
    testprocess::Process tool({PARTICULES_REPLAY_EXE, "--ticks", "100000000", "--state", File("state.csv").string()},
                              "");
    // Waits up to 200 * 10 ms = 2 seconds for a second name, which is the temporary file. The
    // 100000000 ticks keep the run busy meanwhile; a signal sent before that file exists would
    // test nothing.
    for (int i = 0; i < 200 && Listing().size() < 2; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(Listing().size(), 2u) << "the temporary file beside the target";
    tool.Signal(SIGINT);
    // The shell's convention for a run ended by a signal: 128 + 2 = 130 for SIGINT.
    EXPECT_EQ(tool.Wait(10s), 128 + SIGINT);
    EXPECT_EQ(scratch::Read(File("state.csv")), "old contents\n");
    EXPECT_EQ(Listing(), std::vector<std::string>{"state.csv"});

    // A run of no ticks still writes a full table, and this time the old contents give way.
    ASSERT_EQ(Run({"--ticks", "0", "--state", File("state.csv").string()}), 0);
    EXPECT_EQ(scratch::Read(File("state.csv")).rfind("pool,slot,", 0), 0u);
}

// Each signal that ends a run removes its temporary file, SIGQUIT (Ctrl+\\)
// as well; one that the caller left ignored, as nohup leaves SIGHUP, stays
// ignored and the run goes on to its end.
class ReplaySignal : public Replay, public ::testing::WithParamInterface<int> {};

TEST_P(ReplaySignal, EndsTheRunAndLeavesNoTemporaryFile)
{
    const int signal = GetParam();
    std::ofstream(File("state.csv")) << "old contents\n";
    testprocess::Process tool({PARTICULES_REPLAY_EXE, "--ticks", "100000000", "--state", File("state.csv").string()},
                              "");
    for (int i = 0; i < 200 && Listing().size() < 2; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    // An assertion and not an expectation: without the temporary file the signal would have
    // nothing to clean up, and the rest would pass for no reason.
    ASSERT_EQ(Listing().size(), 2u) << "the temporary file beside the target";
    tool.Signal(signal);
    EXPECT_EQ(tool.Wait(10s), 128 + signal);
    EXPECT_EQ(Listing(), std::vector<std::string>{"state.csv"});
    EXPECT_EQ(scratch::Read(File("state.csv")), "old contents\n");

    // An empty trap makes the shell ignore the signal, and an ignored signal stays ignored across
    // exec. The shell takes the word after the command as $0 and the rest as "$@", so the tool's
    // path and arguments need no quoting.
    const std::string command = "trap '' " + std::to_string(signal) + R"(; exec "$0" "$@")";
    testprocess::Process ignoring(
        {"sh", "-c", command, PARTICULES_REPLAY_EXE, "--ticks", "3000", "--state", File("state.csv").string()}, "");
    // This run has to reach its own end within the 60 seconds below, so it takes 3000 ticks and
    // not 100000000. The wait aims the signal at the time when the temporary file exists.
    for (int i = 0; i < 200 && Listing().size() < 2; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    ignoring.Signal(signal);
    EXPECT_EQ(ignoring.Wait(60s), std::optional<int>(0)) << "an inherited ignore is kept";
    EXPECT_EQ(scratch::Read(File("state.csv")).rfind("pool,slot,", 0), 0u);
    EXPECT_EQ(Listing(), std::vector<std::string>{"state.csv"});
}

INSTANTIATE_TEST_SUITE_P(Signals, ReplaySignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& row) {
                             // These names become part of the test's name, where a bare number
                             // would say little. SIGQUIT falls to the default, so another signal
                             // added to the list needs a case of its own, or two tests would share
                             // a name.
                             switch (row.param) {
                             case SIGINT:
                                 return std::string("Sigint");
                             case SIGTERM:
                                 return std::string("Sigterm");
                             case SIGHUP:
                                 return std::string("Sighup");
                             default:
                                 return std::string("Sigquit");
                             }
                         });

// Two spellings of one file, through a link or a folder's "..": refused
// before the run, with nothing written.
TEST_F(Replay, OneFileNamedTwiceIsRefusedWhateverTheSpelling)
{
    std::ofstream(File("same.out")) << "a table\n";
    fs::create_directories(File("folder"));
    // The target is relative and so is resolved from the link's own folder, the scratch folder.
    fs::create_symlink("same.out", File("link.out"));
    const std::string same = File("same.out").string();
    // Plain text comparison would miss all three. "folder" has to exist, since the system resolves
    // "folder/.." by going through it.
    for (const std::string& other :
         {File("./same.out").string(), File("folder/../same.out").string(), File("link.out").string()}) {
        EXPECT_EQ(Run({"--ticks", "5", "--state", same, "--png", other}), 2) << other;
        EXPECT_NE(err_.find("is the same file as the --state file"), std::string::npos) << err_;
        EXPECT_EQ(scratch::Read(File("same.out")), "a table\n");
    }
    // Not there yet: the same name in the same folder.
    EXPECT_EQ(Run({"--ticks", "5", "--gif", File("new.gif").string(), "--png", File("folder/../new.gif").string()}), 2);
    // With no file there to compare, the refusal has to come from the folder and the name, and it
    // leaves nothing behind.
    EXPECT_FALSE(fs::exists(File("new.gif")));
}

// A name as long as the folder takes: the temporary file's is cut short to
// fit beside it.
TEST_F(Replay, ANameAsLongAsTheFolderTakesIsWritten)
{
    // The usual Linux file systems take names of 255 bytes, so 250 leaves 5 for whatever a
    // temporary name adds.
    const std::string name(250, 'n');
    ASSERT_EQ(Run({"--ticks", "1", "--state", File(name).string()}), 0) << err_;
    EXPECT_EQ(scratch::Read(File(name)).rfind("pool,slot,", 0), 0u);
    EXPECT_EQ(Listing(), std::vector<std::string>{name});
}

// A file replaced keeps what `>` would keep, and one that `>` would refuse
// is refused. Run as nobody when the tests are root's, since root writes
// anywhere, from a copy of the tool that nobody can reach.
TEST_F(Replay, AReplacedFileKeepsItsModeAndOwnerAndAReadOnlyOneIsRefused)
{
    std::vector<std::string> tool{PARTICULES_REPLAY_EXE};
    // Open to all, so that the tool running as nobody can create its temporary file here and
    // rename it.
    fs::permissions(directory_, fs::perms::all);
    const bool root = geteuid() == 0;
    if (root) {
        fs::copy_file(PARTICULES_REPLAY_EXE, File("tool"));
        // 65534 is the usual number of nobody. The supplementary groups are cleared as well, since
        // root's would otherwise stay with the process and could grant access.
        tool = {"setpriv", "--reuid", "65534", "--regid", "65534", "--clear-groups", File("tool").string()};
    }
    // Creates an old file with the given mode, owned by the user the tool will run as. Only root
    // needs the chown; otherwise the file already belongs to the right user.
    const auto make = [&](const std::string& name, fs::perms mode) {
        std::ofstream(File(name)) << "old\n";
        fs::permissions(File(name), mode);
        if (root) {
            EXPECT_EQ(chown(File(name).c_str(), 65534, 65534), 0);
        }
    };
    make("private.csv", fs::perms::owner_read | fs::perms::owner_write);
    make("readonly.csv", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    ASSERT_EQ(Run({"--ticks", "1", "--state", File("private.csv").string()}, tool), 0) << err_;
    struct stat status {};
    ASSERT_EQ(stat(File("private.csv").c_str(), &status), 0);
    // The mask drops the file type and keeps the permission bits with set-user-ID, set-group-ID
    // and sticky, so that an extra bit would show as well.
    EXPECT_EQ(status.st_mode & 07777, 0600u) << "a private file stays private";
    EXPECT_EQ(scratch::Read(File("private.csv")).rfind("pool,slot,", 0), 0u);

    // The folder is writable, so renaming a new file over this one would succeed; the refusal has
    // to come from the file's own mode.
    EXPECT_EQ(Run({"--ticks", "1", "--state", File("readonly.csv").string()}, tool), 1);
    EXPECT_EQ(err_, "particules-replay: cannot write " + File("readonly.csv").string() + ": Permission denied\n");
    EXPECT_EQ(scratch::Read(File("readonly.csv")), "old\n");

    if (root) {
        // Root replacing another user's file leaves it theirs.
        std::ofstream(File("theirs.csv")) << "old\n";
        ASSERT_EQ(chown(File("theirs.csv").c_str(), 65534, 65534), 0);
        // Run without `tool`, that is as root. The new file would be root's unless the tool gives
        // it back to the old owner, which the two checks below look at.
        ASSERT_EQ(Run({"--ticks", "1", "--state", File("theirs.csv").string()}), 0) << err_;
        ASSERT_EQ(stat(File("theirs.csv").c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 65534u);
        EXPECT_EQ(status.st_gid, 65534u);
    }
}

// In a sticky, world-writable folder (as /tmp), a link that another user
// owns is not followed, as the kernel's fs.protected_symlinks has it for
// everything else: root running the tool cannot be pointed at a file.
TEST_F(Replay, ALinkThatAnotherUserLeftInASharedFolderIsNotFollowed)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "a link owned by another user needs root to make";
    }
    fs::create_directories(File("shared"));
    // Both conditions matter: the error expected below names a folder that is sticky as well as
    // world-writable.
    fs::permissions(File("shared"), fs::perms::all | fs::perms::sticky_bit);
    std::ofstream(File("precious")) << "precious\n";
    fs::create_symlink(File("precious"), File("shared/planted"));
    // lchown changes the link itself; chown would follow it and hand over "precious" instead.
    ASSERT_EQ(lchown(File("shared/planted").c_str(), 65534, 65534), 0);
    EXPECT_EQ(Run({"--ticks", "1", "--state", File("shared/planted").string()}), 1);
    EXPECT_EQ(err_, "particules-replay: cannot write " + File("shared/planted").string() +
                        ": a symbolic link in a sticky, world-writable folder, owned neither by you nor by the "
                        "folder's owner, is not followed\n");
    // Following the link would have replaced these contents with a table.
    EXPECT_EQ(scratch::Read(File("precious")), "precious\n");

    // The user's own link there is followed.
    fs::create_symlink(File("precious"), File("shared/own"));
    // The link now belongs to root, who runs the tool, so the table goes through it into
    // "precious".
    ASSERT_EQ(Run({"--ticks", "1", "--state", File("shared/own").string()}), 0) << err_;
    EXPECT_EQ(scratch::Read(File("precious")).rfind("pool,slot,", 0), 0u);
}

// A long run shows a line that rewrites itself, on a terminal only.
TEST_F(Replay, ALongRunShowsItsProgressOnATerminalOnly)
{
    const std::string table = File("state.csv").string();
    // Run() sends standard error to a file, so this is the case without a terminal. The same 8000
    // ticks are used below, which leaves the terminal as the only difference.
    ASSERT_EQ(Run({"--ticks", "8000", "--state", table}), 0);
    EXPECT_EQ(err_, "") << "nothing where standard error is not a terminal";
    // script(1) gives the tool a terminal, and copies what it shows.
    const std::string command = std::string(PARTICULES_REPLAY_EXE) + " --ticks 8000 --state " + table;
    // -e passes on the command's exit status, -f flushes as it goes, -q drops script's own
    // messages, and /dev/null takes the log. What the tool writes to the terminal comes out on
    // script's standard output, hence the checks on out_.
    ASSERT_EQ(Run({"-qfec", command, "/dev/null"}, {"script"}), 0) << err_;
    // A carriage return and "erase to end of line" start each update, so a shorter line leaves
    // nothing of a longer one.
    EXPECT_NE(out_.find("\r\033[Kparticules-replay: tick "), std::string::npos) << out_;
    EXPECT_NE(out_.find(" of 8000, "), std::string::npos) << out_;
    EXPECT_NE(out_.find(" ticks a second"), std::string::npos) << out_;
    EXPECT_TRUE(out_.ends_with("\r\033[K")) << "erased at the end: " << out_;
}

TEST_F(Replay, AFailedRunChangesNoOutput)
{
    // Two outputs that already exist and could be replaced, so any change to them would come from
    // a run that failed on another output.
    std::ofstream(File("a.csv")) << "old table\n";
    std::ofstream(File("b.png")) << "old picture\n";
    fs::create_directories(File("folder"));
    const std::string a = File("a.csv").string();
    const std::string b = File("b.png").string();
    const std::string folder = File("folder").string();
    const std::string orphan = (directory_ / "no-such-folder" / "c.gif").string();
    struct Case {
        std::vector<std::string> outputs;
        std::string message;
    };
    // The output that fails stands last in some cases and first in others, so the result must not
    // depend on the order in which outputs are named or opened.
    const Case cases[] = {
        {{"--state", a, "--png", folder}, "cannot write " + folder + ": Is a directory"},
        {{"--png", folder, "--state", a}, "cannot write " + folder + ": Is a directory"},
        {{"--state", a, "--png", b, "--gif", orphan}, "cannot write " + orphan + ": No such file or directory"},
        {{"--gif", orphan, "--png", b}, "cannot write " + orphan + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"--ticks", "10"};
        arguments.insert(arguments.end(), c.outputs.begin(), c.outputs.end());
        EXPECT_EQ(Run(arguments), 1) << c.message;
        EXPECT_EQ(err_, "particules-replay: " + c.message + "\n");
        EXPECT_EQ(scratch::Read(File("a.csv")), "old table\n") << c.message;
        EXPECT_EQ(scratch::Read(File("b.png")), "old picture\n") << c.message;
        // The same three names as before the run: no temporary file is left for the outputs that
        // could be opened.
        EXPECT_EQ(Listing(), (std::vector<std::string>{"a.csv", "b.png", "folder"})) << c.message;
    }
}

TEST_F(Replay, AFolderThatCannotBeWrittenFailsTheRunBeforeItStarts)
{
    // Root writes anywhere: the tool runs as nobody then, from a copy that
    // nobody can reach whatever the build folder's permissions.
    std::vector<std::string> tool{PARTICULES_REPLAY_EXE};
    fs::permissions(directory_, fs::perms::all);
    if (geteuid() == 0) {
        fs::copy_file(PARTICULES_REPLAY_EXE, File("tool"));
        // Drops user, group and supplementary groups before starting the copy, so that the modes
        // set below apply to the tool.
        tool = {"setpriv", "--reuid", "65534", "--regid", "65534", "--clear-groups", File("tool").string()};
    }
    fs::create_directories(File("open"));
    fs::create_directories(File("locked"));
    fs::permissions(File("open"), fs::perms::all);
    // Mode 0555: the folder can be listed and entered, but no file can be created in it.
    fs::permissions(File("locked"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    std::ofstream(File("open/a.csv")) << "old table\n";
    // When root runs the tests this file is root's, so it is opened to all; otherwise the tool
    // could be refused here and not at the locked folder.
    fs::permissions(File("open/a.csv"), fs::perms::all);
    const std::string locked = File("locked/b.png").string();
    // The first output is good and the second is not, so the tool may have opened a temporary file
    // in "open" by the time it is refused.
    EXPECT_EQ(Run({"--ticks", "10", "--state", File("open/a.csv").string(), "--png", locked}, tool), 1) << err_;
    EXPECT_EQ(err_, "particules-replay: cannot write " + locked + ": Permission denied\n");
    EXPECT_EQ(scratch::Read(File("open/a.csv")), "old table\n");
    // The one entry is a.csv itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(File("open")), fs::directory_iterator()), 1) << "no temporary file";
    EXPECT_TRUE(fs::is_empty(File("locked")));
    fs::permissions(File("locked"), fs::perms::all);
}

TEST_F(Replay, ASymbolicLinkIsFollowedAndStaysALink)
{
    std::ofstream(File("real.csv")) << "old table\n";
    fs::create_symlink("real.csv", File("link.csv"));
    // The target does not exist yet: writing through this link has to create later.csv and not
    // replace the link with a file.
    fs::create_symlink("later.csv", File("dangling.csv"));
    ASSERT_EQ(Run({"--ticks", "3", "--state", File("link.csv").string()}), 0) << err_;
    ASSERT_EQ(Run({"--ticks", "3", "--state", File("dangling.csv").string()}), 0) << err_;
    ASSERT_EQ(Run({"--ticks", "3", "--state", File("plain.csv").string()}), 0) << err_;
    EXPECT_TRUE(fs::is_symlink(File("link.csv")));
    EXPECT_TRUE(fs::is_symlink(File("dangling.csv")));
    // Equal histories give equal tables, so a run to a plain file serves as the expected contents
    // for both links.
    EXPECT_EQ(scratch::Read(File("real.csv")), scratch::Read(File("plain.csv")));
    EXPECT_EQ(scratch::Read(File("later.csv")), scratch::Read(File("plain.csv")));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"dangling.csv", "later.csv", "link.csv", "plain.csv", "real.csv"}));
}

TEST_F(Replay, AFifoIsWrittenInPlaceToItsReader)
{
    // Renaming a finished file over a FIFO would leave its reader with nothing, so the tool has to
    // write into the FIFO itself.
    ASSERT_EQ(mkfifo(File("fifo").c_str(), 0600), 0);
    // The test holds a writer of its own too, so that the reader sees the
    // end only once the test lets go, whether or not the tool opened it.
    const int reader = open(File("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    // Opening a FIFO to read normally waits for a writer. O_NONBLOCK lets it return at once, and
    // with a reader there the holder's own open below does not wait either.
    ASSERT_GE(reader, 0);
    const int holder = open(File("fifo").c_str(), O_WRONLY);
    ASSERT_GE(holder, 0);
    // Clears O_NONBLOCK again, so that read() waits for data instead of failing while the FIFO is
    // empty.
    fcntl(reader, F_SETFL, 0);
    std::string received;
    // Reading goes on beside Run(), which returns only when the tool has ended: with nobody
    // emptying the FIFO, a table larger than its buffer would block the tool.
    std::thread reading([&] {
        char buffer[65536];
        ssize_t got = 0;
        while ((got = read(reader, buffer, sizeof buffer)) > 0) {
            received.append(buffer, static_cast<std::size_t>(got));
        }
    });
    const int status = Run({"--ticks", "4", "--state", File("fifo").string()});
    // The order matters: read() returns 0 only when no writer is left, so join() would wait for
    // ever if the holder were still open. The reader is closed after the thread has finished with
    // it.
    close(holder);
    reading.join();
    close(reader);
    // Checked only now, because a failed ASSERT returns from the test, and destroying a thread
    // that has not been joined ends the whole program.
    ASSERT_EQ(status, 0) << err_;
    ASSERT_EQ(Run({"--ticks", "4", "--state", File("plain.csv").string()}), 0) << err_;
    EXPECT_TRUE(received == scratch::Read(File("plain.csv"))) << "the reader got " << received.size() << " bytes";
    struct stat fifo {};
    ASSERT_EQ(lstat(File("fifo").c_str(), &fifo), 0);
    EXPECT_TRUE(S_ISFIFO(fifo.st_mode)) << "still a FIFO";
}

TEST_F(Replay, ADashIsStandardOutput)
{
    ASSERT_EQ(Run({"--ticks", "3", "--state", "-"}), 0) << err_;
    // Copied because the next Run() overwrites out_.
    const std::string table = out_;
    ASSERT_EQ(Run({"--ticks", "3", "--png", "-"}), 0) << err_;
    const std::string picture = out_;
    ASSERT_EQ(Run({"--ticks", "3", "--state", File("s.csv").string(), "--png", File("p.png").string()}), 0) << err_;
    // Equal bytes also show that nothing but the table went to standard output.
    EXPECT_TRUE(table == scratch::Read(File("s.csv")));
    EXPECT_TRUE(picture == scratch::Read(File("p.png")));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"p.png", "s.csv"})) << "no file named '-'";
}

TEST_F(Replay, AWriteThatFailsInPlaceEndsWithStatusOneNamingTheFile)
{
    // A table far larger than a pipe's buffer, to a reader that has gone.
    ASSERT_EQ(Run({"--ticks", "3", "--state", "-"},
                  {"bash", "-c", "\"$0\" \"$@\" | true; exit ${PIPESTATUS[0]}", PARTICULES_REPLAY_EXE}),
              1);
    // The pipeline's other end exits without reading, and PIPESTATUS[0] hands back the tool's
    // status, not that of `true`. Had SIGPIPE ended the tool, the status would be 128 + 13 = 141
    // and no line would be printed.
    EXPECT_EQ(err_, "particules-replay: cannot write standard output: Broken pipe\n");

    // Placed after the pipe check, which needs no privilege and so has already run for every user.
    if (geteuid() != 0) {
        GTEST_SKIP() << "the full device (a node of its own, made with mknod) needs root";
    }
    const fs::path full = File("full");
    // Device 1, 7 is Linux's /dev/full. With a node in the scratch folder, a tool that renamed a
    // file over its target would replace this node and not the system's.
    ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << std::strerror(errno);
    // A file system mounted without device support lets the node be made but not opened, which is
    // found out here before the tool is blamed.
    if (const int fd = open(full.c_str(), O_WRONLY); fd >= 0) {
        close(fd);
    } else {
        GTEST_SKIP() << "the scratch folder's file system does not open device nodes";
    }
    for (const char* option : {"--state", "--png", "--gif"}) {
        EXPECT_EQ(Run({"--ticks", "3", option, full.string()}), 1) << option;
        EXPECT_EQ(err_, "particules-replay: cannot write " + full.string() + ": No space left on device\n") << option;
        struct stat node {};
        ASSERT_EQ(lstat(full.c_str(), &node), 0);
        // The failure must come from writing into the device: a rename over the node would have
        // turned it into a regular file.
        EXPECT_TRUE(S_ISCHR(node.st_mode)) << option << ": the device node is still one";
    }
    // A PNG larger than the stream's buffer fails inside libpng, which says
    // nothing of its own: one line, the tool's.
    EXPECT_EQ(Run({"--ticks", "3", "--size", "4000x4000", "--png", full.string()}), 1);
    // 4000 x 4000 pixels are 48000000 bytes before compression. The exact comparison would catch
    // any extra line printed by libpng.
    EXPECT_EQ(err_, "particules-replay: cannot write " + full.string() + ": No space left on device\n");
}

TEST_F(Replay, OutputsBeyondTheInterruptHandlersSlotsAreRefused)
{
    std::vector<std::unique_ptr<replay::OutputFile>> open;
    open.reserve(replay::OutputFile::kMaxOpen);
    // Fills every slot and keeps the outputs open together in the vector, since closing one would
    // make room for the next.
    for (int i = 0; i < replay::OutputFile::kMaxOpen; ++i) {
        open.push_back(std::make_unique<replay::OutputFile>(File("out" + std::to_string(i)).string()));
    }
    const std::string extra = File("extra").string();
    // A try block and not EXPECT_THROW, because the text of the error is checked as well.
    try {
        replay::OutputFile file(extra);
        ADD_FAILURE() << "a ninth output was opened";
    } catch (const replay::WriteError& error) {
        EXPECT_EQ(std::string(error.what()), "cannot write " + extra + ": Too many open files");
    }
    // Destroys outputs that were never completed: their temporary files go, and none of them takes
    // its final name.
    open.clear();
    EXPECT_TRUE(Listing().empty()) << "each temporary file goes with its output";
}

TEST_F(Replay, AGifThatFailsAsItStartsReportsTheFileAndHoldsNothing)
{
    // Run under LeakSanitizer, this also shows that the half-made GIF is
    // freed.
    ASSERT_EQ(mkfifo(File("fifo").c_str(), 0600), 0);
    // The reader comes first, opened without blocking, so that OutputFile finds one when it opens
    // the FIFO for writing.
    const int reader = open(File("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    replay::OutputFile file(File("fifo").string());
    // With its only reader gone, the FIFO opens fine but fails the first write.
    close(reader);
    // Unbuffered, so that the GIF header is written at once and the constructor itself meets the
    // error; in a buffer it would go unnoticed until a flush.
    ASSERT_EQ(std::setvbuf(file.Stream(), nullptr, _IONBF, 0), 0);
    EXPECT_THROW(replay::GifWriter(file, 10, 10, 5), replay::WriteError);
}

TEST(ReplayOptions, ParsesEveryOptionAndTheirDefaults)
{
    // Kept in a named variable, because the reference taken from it below points inside it.
    // std::get throws if Parse() returned something other than Options, which fails the test.
    const replay::ParseResult defaults = replay::Parse({"--ticks", "7", "--state", "s"});
    const auto& d = std::get<replay::Options>(defaults);
    EXPECT_EQ(d.ticks, 7u);
    EXPECT_EQ(d.size.width, 696);
    EXPECT_EQ(d.size.height, 480);
    EXPECT_EQ(d.every, 1u);

    // Mixes "--ticks=9" with "--size 1x8192", so both ways of attaching a value are read. 1 and
    // 8192 are the smallest and largest sides, and the second resize falls on the last tick, 9,
    // which is still accepted.
    const replay::ParseResult full = replay::Parse({"--ticks=9", "--size", "1x8192", "--resize", "1:5x6",
                                                    "--resize=9:7x8", "--gif", "g", "--every", "3", "--png", "p"});
    const auto& f = std::get<replay::Options>(full);
    EXPECT_EQ(f.ticks, 9u);
    EXPECT_EQ(f.size.width, 1);
    EXPECT_EQ(f.size.height, 8192);
    ASSERT_EQ(f.resizes.size(), 2u);
    EXPECT_EQ(f.resizes[1].tick, 9u);
    EXPECT_EQ(f.resizes[1].size.height, 8);
    EXPECT_EQ(f.gifPath, "g");
    EXPECT_EQ(f.pngPath, "p");
    EXPECT_EQ(f.every, 3u);
}
