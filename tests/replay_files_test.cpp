// What particules-replay leaves on disk: a file replaced whole or not at
// all, through links and signals, with its mode kept, and the outputs
// written in place (FIFOs, devices, standard output).
#include "output_file.h"
#include "process.h"
#include "quoted.h"
#include "replay_fixture.h"
#include "scratch.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST_F(Replay, AFileThatCannotBeWrittenIsNamedWithTheReasonAndStatusOne)
{
    const std::string missing = (directory_ / "no-such-folder" / "state.csv").string();
    EXPECT_EQ(Run({"--ticks", "5", "--png", File("ok.png").string(), "--state", missing}), 1);
    EXPECT_EQ(err_, "particules-replay: cannot write " + Quoted(missing) + ": No such file or directory\n");
    EXPECT_TRUE(Listing().empty()) << "nothing is written when one output cannot be";

    fs::create_directories(File("folder"));
    EXPECT_EQ(Run({"--ticks", "5", "--state", File("folder").string()}), 1);
    EXPECT_NE(err_.find("cannot write " + Quoted(File("folder").string()) + ": "), std::string::npos) << err_;
    EXPECT_EQ(Listing(), std::vector<std::string>{"folder"});
}

TEST_F(Replay, AnExistingFileIsReplacedOnlyByACompleteNewOne)
{
    // The table is whole, but another output fails after the run.
    std::ofstream(File("state.csv")) << "old contents\n";
    EXPECT_EQ(Run({"--ticks", "5", "--state", File("state.csv").string(), "--png", "/dev/full"}), 1);
    EXPECT_EQ(err_, "particules-replay: cannot write '/dev/full': No space left on device\n");
    EXPECT_EQ(scratch::Read(File("state.csv")), "old contents\n");
    EXPECT_EQ(Listing(), std::vector<std::string>{"state.csv"});

    // Interrupted in the middle of a long run, it stays too: ReplaySignal.

    ASSERT_EQ(Run({"--ticks", "0", "--state", File("state.csv").string()}), 0);
    EXPECT_EQ(scratch::Read(File("state.csv")).rfind("pool,slot,", 0), 0u);
}

// Each signal that another program may send to end a run removes its
// temporary file, SIGQUIT (Ctrl+\\), a timer's, a CPU limit's and a
// real-time one's as well; one that the caller left ignored, as nohup
// leaves SIGHUP, stays ignored and the run goes on to its end.
struct EndingSignal {
    int number;
    const char* name;
};

// Each row by its name, in the test's name too, where gtest would print the
// struct's bytes.
void PrintTo(const EndingSignal& row, std::ostream* out)
{
    *out << row.name;
}

class ReplaySignal : public Replay, public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(ReplaySignal, EndsTheRunAndLeavesNoTemporaryFile)
{
    const int signal = GetParam().number;
    std::ofstream(File("state.csv")) << "old contents\n";
    testprocess::Process tool({PARTICULES_REPLAY_EXE, "--ticks", "100000000", "--state", File("state.csv").string()},
                              "");
    for (int i = 0; i < 200 && Listing().size() < 2; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(Listing().size(), 2u) << "the temporary file beside the target";
    tool.Signal(signal);
    EXPECT_EQ(tool.Wait(10s), 128 + signal);
    EXPECT_EQ(Listing(), std::vector<std::string>{"state.csv"});
    EXPECT_EQ(scratch::Read(File("state.csv")), "old contents\n");

    const std::string command = "trap '' " + std::to_string(signal) + R"(; exec "$0" "$@")";
    testprocess::Process ignoring(
        {"sh", "-c", command, PARTICULES_REPLAY_EXE, "--ticks", "3000", "--state", File("state.csv").string()}, "");
    for (int i = 0; i < 200 && Listing().size() < 2; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    ignoring.Signal(signal);
    EXPECT_EQ(ignoring.Wait(60s), std::optional<int>(0)) << "an inherited ignore is kept";
    EXPECT_EQ(scratch::Read(File("state.csv")).rfind("pool,slot,", 0), 0u);
    EXPECT_EQ(Listing(), std::vector<std::string>{"state.csv"});
}

INSTANTIATE_TEST_SUITE_P(Signals, ReplaySignal,
                         ::testing::Values(EndingSignal{SIGINT, "Sigint"}, EndingSignal{SIGTERM, "Sigterm"},
                                           EndingSignal{SIGHUP, "Sighup"}, EndingSignal{SIGQUIT, "Sigquit"},
                                           EndingSignal{SIGUSR1, "Sigusr1"}, EndingSignal{SIGALRM, "Sigalrm"},
                                           EndingSignal{SIGXCPU, "Sigxcpu"}, EndingSignal{SIGABRT, "Sigabrt"},
                                           EndingSignal{SIGRTMIN + 1, "Sigrtmin1"}),
                         [](const ::testing::TestParamInfo<EndingSignal>& row) { return std::string(row.param.name); });

// A file-size limit is a write that fails: one line naming the file, status
// 1, and no temporary file left, the old file as it was.
TEST_F(Replay, AFileSizeLimitIsAWriteErrorThatLeavesNothing)
{
    std::ofstream(File("state.csv")) << "old contents\n";
    EXPECT_EQ(Run({"--ticks", "3", "--state", File("state.csv").string()},
                  {"sh", "-c", R"(ulimit -f 1 && exec "$0" "$@")", PARTICULES_REPLAY_EXE}),
              1);
    EXPECT_EQ(err_, "particules-replay: cannot write " + Quoted(File("state.csv").string()) + ": File too large\n");
    EXPECT_EQ(Listing(), std::vector<std::string>{"state.csv"});
    EXPECT_EQ(scratch::Read(File("state.csv")), "old contents\n");
}

// Two spellings of one file, through a link or a folder's "..": refused
// before the run, with nothing written.
TEST_F(Replay, OneFileNamedTwiceIsRefusedWhateverTheSpelling)
{
    std::ofstream(File("same.out")) << "a table\n";
    fs::create_directories(File("folder"));
    fs::create_symlink("same.out", File("link.out"));
    const std::string same = File("same.out").string();
    for (const std::string& other :
         {File("./same.out").string(), File("folder/../same.out").string(), File("link.out").string()}) {
        EXPECT_EQ(Run({"--ticks", "5", "--state", same, "--png", other}), 2) << other;
        EXPECT_NE(err_.find("is the same file as the --state file"), std::string::npos) << err_;
        EXPECT_EQ(scratch::Read(File("same.out")), "a table\n");
    }
    // Not there yet: the same name in the same folder.
    EXPECT_EQ(Run({"--ticks", "5", "--gif", File("new.gif").string(), "--png", File("folder/../new.gif").string()}), 2);
    EXPECT_FALSE(fs::exists(File("new.gif")));
}

// A name as long as the folder takes: the temporary file's is cut short to
// fit beside it.
TEST_F(Replay, ANameAsLongAsTheFolderTakesIsWritten)
{
    const std::string name(250, 'n');
    ASSERT_EQ(Run({"--ticks", "1", "--state", File(name).string()}), 0) << err_;
    EXPECT_EQ(scratch::Read(File(name)).rfind("pool,slot,", 0), 0u);
    EXPECT_EQ(Listing(), std::vector<std::string>{name});
}

// A file replaced keeps what `>` would keep, and one that `>` would refuse
// is refused.
TEST_F(Replay, AReplacedFileKeepsItsModeAndOwnerAndAReadOnlyOneIsRefused)
{
    const std::vector<std::string> tool = AsNobody();
    const bool root = geteuid() == 0;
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
    EXPECT_EQ(status.st_mode & 07777, 0600u) << "a private file stays private";
    EXPECT_EQ(scratch::Read(File("private.csv")).rfind("pool,slot,", 0), 0u);

    EXPECT_EQ(Run({"--ticks", "1", "--state", File("readonly.csv").string()}, tool), 1);
    EXPECT_EQ(err_,
              "particules-replay: cannot write " + Quoted(File("readonly.csv").string()) + ": Permission denied\n");
    EXPECT_EQ(scratch::Read(File("readonly.csv")), "old\n");

    if (root) {
        // Root replacing another user's file leaves it theirs.
        std::ofstream(File("theirs.csv")) << "old\n";
        ASSERT_EQ(chown(File("theirs.csv").c_str(), 65534, 65534), 0);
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
    fs::permissions(File("shared"), fs::perms::all | fs::perms::sticky_bit);
    std::ofstream(File("precious")) << "precious\n";
    fs::create_symlink(File("precious"), File("shared/planted"));
    ASSERT_EQ(lchown(File("shared/planted").c_str(), 65534, 65534), 0);
    EXPECT_EQ(Run({"--ticks", "1", "--state", File("shared/planted").string()}), 1);
    EXPECT_EQ(err_, "particules-replay: cannot write " + Quoted(File("shared/planted").string()) +
                        ": a symbolic link in a sticky, world-writable folder, owned neither by you nor by the "
                        "folder's owner, is not followed\n");
    EXPECT_EQ(scratch::Read(File("precious")), "precious\n");

    // The user's own link there is followed.
    fs::create_symlink(File("precious"), File("shared/own"));
    ASSERT_EQ(Run({"--ticks", "1", "--state", File("shared/own").string()}), 0) << err_;
    EXPECT_EQ(scratch::Read(File("precious")).rfind("pool,slot,", 0), 0u);
}

TEST_F(Replay, AFailedRunChangesNoOutput)
{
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
    const Case cases[] = {
        {{"--state", a, "--png", folder}, "cannot write " + Quoted(folder) + ": Is a directory"},
        {{"--png", folder, "--state", a}, "cannot write " + Quoted(folder) + ": Is a directory"},
        {{"--state", a, "--png", b, "--gif", orphan}, "cannot write " + Quoted(orphan) + ": No such file or directory"},
        {{"--gif", orphan, "--png", b}, "cannot write " + Quoted(orphan) + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"--ticks", "10"};
        arguments.insert(arguments.end(), c.outputs.begin(), c.outputs.end());
        EXPECT_EQ(Run(arguments), 1) << c.message;
        EXPECT_EQ(err_, "particules-replay: " + c.message + "\n");
        EXPECT_EQ(scratch::Read(File("a.csv")), "old table\n") << c.message;
        EXPECT_EQ(scratch::Read(File("b.png")), "old picture\n") << c.message;
        EXPECT_EQ(Listing(), (std::vector<std::string>{"a.csv", "b.png", "folder"})) << c.message;
    }
}

TEST_F(Replay, AFolderThatCannotBeWrittenFailsTheRunBeforeItStarts)
{
    const std::vector<std::string> tool = AsNobody();
    fs::create_directories(File("open"));
    fs::create_directories(File("locked"));
    std::ofstream(File("locked/c.csv")) << "kept\n";
    fs::permissions(File("locked/c.csv"), fs::perms::all);
    fs::permissions(File("open"), fs::perms::all);
    fs::permissions(File("locked"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    std::ofstream(File("open/a.csv")) << "old table\n";
    fs::permissions(File("open/a.csv"), fs::perms::all);
    const std::string locked = File("locked/b.png").string();
    EXPECT_EQ(Run({"--ticks", "10", "--state", File("open/a.csv").string(), "--png", locked}, tool), 1) << err_;
    EXPECT_EQ(err_, "particules-replay: cannot write " + Quoted(locked) + ": its folder " +
                        Quoted(File("locked").string()) + " takes no new files: Permission denied\n");
    EXPECT_EQ(scratch::Read(File("open/a.csv")), "old table\n");
    // A file that may be written, in that folder: the new one is made
    // beside it, so the folder is what is named.
    const std::string writable = File("locked/c.csv").string();
    EXPECT_EQ(Run({"--ticks", "10", "--state", writable}, tool), 1) << err_;
    EXPECT_EQ(err_, "particules-replay: cannot write " + Quoted(writable) + ": its folder " +
                        Quoted(File("locked").string()) + " takes no new files: Permission denied\n");
    EXPECT_EQ(scratch::Read(writable), "kept\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(File("open")), fs::directory_iterator()), 1) << "no temporary file";
    EXPECT_EQ(std::distance(fs::directory_iterator(File("locked")), fs::directory_iterator()), 1);
    fs::permissions(File("locked"), fs::perms::all);
}

// A file that is there, in a folder that makes no files: what is wrong is
// said of the folder, not that the file is missing.
TEST_F(Replay, AFileInAFolderThatMakesNoFilesNamesTheFolder)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root may write /proc/version, as far as its mode goes";
    }
    EXPECT_EQ(Run({"--ticks", "1", "--png", "/proc/version"}), 1);
    EXPECT_EQ(err_, "particules-replay: cannot write '/proc/version': its folder '/proc' takes no new files\n");
}

TEST_F(Replay, ASymbolicLinkIsFollowedAndStaysALink)
{
    std::ofstream(File("real.csv")) << "old table\n";
    fs::create_symlink("real.csv", File("link.csv"));
    fs::create_symlink("later.csv", File("dangling.csv"));
    ASSERT_EQ(Run({"--ticks", "3", "--state", File("link.csv").string()}), 0) << err_;
    ASSERT_EQ(Run({"--ticks", "3", "--state", File("dangling.csv").string()}), 0) << err_;
    ASSERT_EQ(Run({"--ticks", "3", "--state", File("plain.csv").string()}), 0) << err_;
    EXPECT_TRUE(fs::is_symlink(File("link.csv")));
    EXPECT_TRUE(fs::is_symlink(File("dangling.csv")));
    EXPECT_EQ(scratch::Read(File("real.csv")), scratch::Read(File("plain.csv")));
    EXPECT_EQ(scratch::Read(File("later.csv")), scratch::Read(File("plain.csv")));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"dangling.csv", "later.csv", "link.csv", "plain.csv", "real.csv"}));
}

// In a sticky folder (as /tmp) the kernel lets only a file's owner, the
// folder's owner or root rename over it, whatever the file's mode: another
// user's file is refused before the run, not after it.
TEST_F(Replay, AnotherUsersFileInAStickyFolderIsRefusedBeforeTheRun)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "a file of another user's needs root to make";
    }
    const std::vector<std::string> nobody = AsNobody();
    fs::create_directories(File("shared"));
    fs::permissions(File("shared"), fs::perms::all | fs::perms::sticky_bit);
    std::ofstream(File("shared/roots.csv")) << "root's\n";
    fs::permissions(File("shared/roots.csv"),
                    fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    const std::string target = File("shared/roots.csv").string();
    // Long enough that a check after the run would take minutes.
    EXPECT_EQ(Run({"--ticks", "100000000", "--state", target}, nobody), 1);
    EXPECT_EQ(err_, "particules-replay: cannot write " + Quoted(target) +
                        ": another user's file in a sticky folder is replaced only by its owner or the folder's\n");
    EXPECT_EQ(scratch::Read(File("shared/roots.csv")), "root's\n");

    // Its own file there, it replaces.
    ASSERT_EQ(Run({"--ticks", "1", "--state", File("shared/own.csv").string()}, nobody), 0) << err_;
    ASSERT_EQ(Run({"--ticks", "1", "--state", File("shared/own.csv").string()}, nobody), 0) << err_;
    EXPECT_EQ(scratch::Read(File("shared/own.csv")).rfind("pool,slot,", 0), 0u);
}

// A name that reaches an open descriptor is that descriptor, written in
// place: what `>>` opened is appended to, and a pipe is written, as "-"
// would be; another process's descriptor is appended to as well.
TEST_F(Replay, ADescriptorsNameIsTheDescriptorItself)
{
    ASSERT_EQ(Run({"--ticks", "1", "--state", File("plain.csv").string()}), 0) << err_;
    const std::string table = scratch::Read(File("plain.csv"));
    struct Case {
        const char* name;
        std::string command;
    };
    const Case cases[] = {
        {"/dev/stdout after >>", R"("$0" --ticks 1 --state /dev/stdout >> "$1")"},
        {"/dev/fd/3 after 3>>", R"("$0" --ticks 1 --state /dev/fd/3 3>> "$1")"},
        {"/proc/self/fd/1 after >>", R"("$0" --ticks 1 --state /proc/self/fd/1 >> "$1")"},
        {"the shell's own descriptor", R"(exec 4>> "$1"; "$0" --ticks 1 --state /proc/$$/fd/4; exit $?)"},
    };
    for (const Case& c : cases) {
        std::ofstream(File("log.csv")) << "older line\n";
        EXPECT_EQ(Run({File("log.csv").string()}, {"bash", "-c", c.command, PARTICULES_REPLAY_EXE}), 0) << c.name;
        EXPECT_EQ(err_, "") << c.name;
        EXPECT_TRUE(scratch::Read(File("log.csv")) == "older line\n" + table) << c.name;
        EXPECT_EQ(Listing(), (std::vector<std::string>{"log.csv", "plain.csv"})) << c.name;
    }

    EXPECT_EQ(Run({}, {"bash", "-c", R"("$0" --ticks 1 --state /dev/stdout | head -2)", PARTICULES_REPLAY_EXE}), 0);
    EXPECT_EQ(err_, "");
    EXPECT_EQ(out_, table.substr(0, table.find('\n', table.find('\n') + 1) + 1));
}

TEST_F(Replay, AFifoIsWrittenInPlaceToItsReader)
{
    ASSERT_EQ(mkfifo(File("fifo").c_str(), 0600), 0);
    // The test holds a writer of its own too, so that the reader sees the
    // end only once the test lets go, whether or not the tool opened it.
    const int reader = open(File("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int holder = open(File("fifo").c_str(), O_WRONLY);
    ASSERT_GE(holder, 0);
    fcntl(reader, F_SETFL, 0);
    std::string received;
    std::thread reading([&] {
        char buffer[65536];
        ssize_t got = 0;
        while ((got = read(reader, buffer, sizeof buffer)) > 0) {
            received.append(buffer, static_cast<std::size_t>(got));
        }
    });
    const int status = Run({"--ticks", "4", "--state", File("fifo").string()});
    close(holder);
    reading.join();
    close(reader);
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
    const std::string table = out_;
    ASSERT_EQ(Run({"--ticks", "3", "--png", "-"}), 0) << err_;
    const std::string picture = out_;
    ASSERT_EQ(Run({"--ticks", "3", "--state", File("s.csv").string(), "--png", File("p.png").string()}), 0) << err_;
    EXPECT_TRUE(table == scratch::Read(File("s.csv")));
    EXPECT_TRUE(picture == scratch::Read(File("p.png")));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"p.png", "s.csv"})) << "no file named '-'";
}

// A reader that stops early ends the run as it ends a filter: SIGPIPE,
// quietly, with no temporary file left; where the caller left SIGPIPE
// ignored, the write error is reported as any other.
TEST_F(Replay, AReaderThatLeavesEndsTheRunQuietlyBySigpipe)
{
    // A table far larger than a pipe's buffer, to a reader that has gone,
    // while the PNG waits in its temporary file.
    const std::vector<std::string> arguments{"--ticks", "3", "--state", "-", "--png", File("p.png").string()};
    EXPECT_EQ(Run(arguments, {"bash", "-c", "\"$0\" \"$@\" | head -c 1 > /dev/null; exit ${PIPESTATUS[0]}",
                              PARTICULES_REPLAY_EXE}),
              128 + SIGPIPE);
    EXPECT_EQ(err_, "");
    EXPECT_EQ(Listing(), std::vector<std::string>{}) << "no temporary file";

    EXPECT_EQ(Run(arguments,
                  {"bash", "-c", "trap '' PIPE; \"$0\" \"$@\" | true; exit ${PIPESTATUS[0]}", PARTICULES_REPLAY_EXE}),
              1);
    EXPECT_EQ(err_, "particules-replay: cannot write standard output: Broken pipe\n");
    EXPECT_EQ(Listing(), std::vector<std::string>{});
}

TEST_F(Replay, AWriteThatFailsInPlaceEndsWithStatusOneNamingTheFile)
{

    if (geteuid() != 0) {
        GTEST_SKIP() << "the full device (a node of its own, made with mknod) needs root";
    }
    const fs::path full = File("full");
    ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << std::strerror(errno);
    if (const int fd = open(full.c_str(), O_WRONLY); fd >= 0) {
        close(fd);
    } else {
        GTEST_SKIP() << "the scratch folder's file system does not open device nodes";
    }
    for (const char* option : {"--state", "--png", "--gif"}) {
        EXPECT_EQ(Run({"--ticks", "3", option, full.string()}), 1) << option;
        EXPECT_EQ(err_, "particules-replay: cannot write " + Quoted(full.string()) + ": No space left on device\n")
            << option;
        struct stat node {};
        ASSERT_EQ(lstat(full.c_str(), &node), 0);
        EXPECT_TRUE(S_ISCHR(node.st_mode)) << option << ": the device node is still one";
    }
    // A PNG larger than the stream's buffer fails inside libpng, which says
    // nothing of its own: one line, the tool's.
    EXPECT_EQ(Run({"--ticks", "3", "--size", "4000x4000", "--png", full.string()}), 1);
    EXPECT_EQ(err_, "particules-replay: cannot write " + Quoted(full.string()) + ": No space left on device\n");
}

TEST_F(Replay, OutputsBeyondTheInterruptHandlersSlotsAreRefused)
{
    std::vector<std::unique_ptr<replay::OutputFile>> open;
    open.reserve(replay::OutputFile::kMaxOpen);
    for (int i = 0; i < replay::OutputFile::kMaxOpen; ++i) {
        open.push_back(std::make_unique<replay::OutputFile>(File("out" + std::to_string(i)).string()));
    }
    const std::string extra = File("extra").string();
    try {
        replay::OutputFile file(extra);
        ADD_FAILURE() << "a ninth output was opened";
    } catch (const replay::WriteError& error) {
        EXPECT_EQ(std::string(error.what()), "cannot write " + Quoted(extra) + ": Too many open files");
    }
    open.clear();
    EXPECT_TRUE(Listing().empty()) << "each temporary file goes with its output";
}
