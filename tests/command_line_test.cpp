// The program's command line, as Linux screen-saver hosts and Windows pass
// it.
#include "command_line.h"

#include <gtest/gtest.h>

using Kind = TPlacement::TKind;
using Action = TCommandLine::TAction;

// Runs the Unix parser over a table of rows that must all give Animate and a placement. The second
// column plays the XSCREENSAVER_WINDOW value: beside --root it names the host window, in
// hexadecimal or decimal (0x1a00007 and 27262983 are the same number), while the rows that pair
// "99" with --window-id or --saver expect it to be ignored. One dash or two, and a value after a
// space or an equals sign, must come to the same result.
TEST(CommandLine, UnixOptionsPlaceTheWindow)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* screenSaverWindow;
        Kind kind;
        // Zero in the rows that place no window inside another. The parser refuses 0 as a window
        // id, so zero can't be mistaken for a real host.
        std::uint64_t host;
        // Tells --saver from --fullscreen, as both give Kind::FullScreen. It defaults to false so
        // that only the saver rows need to spell it out.
        bool saver = false;
    };
    const Case cases[] = {
        {{}, nullptr, Kind::Designed, 0},
        {{"--root"}, nullptr, Kind::Root, 0},
        {{"-root"}, "0x1a00007", Kind::Inside, 0x1a00007},
        {{"--root"}, "27262983", Kind::Inside, 27262983},
        {{"--window-id", "0x2E"}, nullptr, Kind::Inside, 46},
        {{"-window-id", "46"}, "99", Kind::Inside, 46},
        {{"--window-id=46"}, nullptr, Kind::Inside, 46},
        {{"--fullscreen"}, nullptr, Kind::FullScreen, 0},
        {{"-fullscreen"}, nullptr, Kind::FullScreen, 0},
        {{"--saver"}, nullptr, Kind::FullScreen, 0, true},
        {{"-saver"}, "99", Kind::FullScreen, 0, true},
        // xscreensaver's settings preview a saver with both: the window wins.
        {{"--root", "--window-id", "0x400D5F"}, "99", Kind::Inside, 0x400D5F},
        {{"-window-id", "46", "-root"}, nullptr, Kind::Inside, 46},
        {{"--window-id", "0xFFFFFFFF"}, nullptr, Kind::Inside, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        const TCommandLine line = ParseUnixCommandLine(c.arguments, c.screenSaverWindow);
        // The label for a failed row is its first argument. The row without arguments needs the
        // check, since indexing an empty vector is undefined.
        const std::string which = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(line.Action, Action::Animate) << which << ": " << line.Message;
        EXPECT_EQ(line.Placement.Kind, c.kind) << which;
        EXPECT_EQ(line.Placement.Host, c.host) << which;
        EXPECT_EQ(line.Placement.ScreenSaver, c.saver) << which;
    }
    // The idle time has a table of its own because it goes only with --saver. Zero seconds means
    // that --idle was not given: an explicit 0 is refused, so the two can't be mixed up, and the
    // accepted values run from 1 to 86400.
    struct Idle {
        std::vector<std::string> arguments;
        unsigned seconds;
    };
    // The row "-idle=1", "-saver" puts the idle time first, so whether --idle has its --saver can
    // be judged only once all arguments are read. The elements name their type because a bare
    // braced list would give the loop nothing to deduce it from.
    for (const Idle& c : {Idle{{"--saver"}, 0}, Idle{{"--saver", "--idle", "300"}, 300}, Idle{{"-idle=1", "-saver"}, 1},
                          Idle{{"--saver", "--idle", "86400"}, 86400}}) {
        const TCommandLine line = ParseUnixCommandLine(c.arguments, nullptr);
        EXPECT_EQ(line.Action, Action::Animate) << line.Message;
        EXPECT_TRUE(line.Placement.ScreenSaver);
        EXPECT_EQ(line.IdleSeconds, c.seconds) << c.arguments.back();
    }
    EXPECT_EQ(ParseUnixCommandLine({"--help"}, nullptr).Action, Action::Help);
    EXPECT_EQ(ParseUnixCommandLine({"-h"}, nullptr).Action, Action::Help);
    EXPECT_EQ(ParseUnixCommandLine({"-version"}, nullptr).Action, Action::Version);
}

// Each row is a command line that must be refused with a message naming the argument at fault.
// Spellings of one option count as the same option, so "--root -root" and "-h --help" are both
// given twice. Window ids end at 32 bits: 0xFFFFFFFF is accepted in the test above, and
// 0x100000000, one more, is refused here.
TEST(CommandLine, UnixMistakesAreNamedInOneLine)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* screenSaverWindow;
        // A part of the expected message, not always the whole, so a row can leave out an ending
        // that other rows already check.
        std::string message;
    };
    const Case cases[] = {
        {{"--window-id"}, nullptr, "--window-id: needs a window id (see --help)"},
        {{"--window-id", "0x"}, nullptr, "--window-id: '0x' is not a window id (see --help)"},
        {{"--window-id", "-5"}, nullptr, "--window-id: '-5' is not a window id (see --help)"},
        {{"--window-id", "0"}, nullptr, "--window-id: '0' is not a window id (see --help)"},
        {{"--window-id", "99999999999999999999"}, nullptr, "is not a window id"},
        {{"--root", "--fullscreen"}, nullptr, "'--fullscreen': only one of --root, --window-id, --fullscreen"},
        {{"--fullscreen", "--window-id", "7"}, nullptr, "'--window-id': only one of"},
        {{"--root", "-root"}, nullptr, "'-root': given twice (see --help)"},
        {{"--help", "extra"}, nullptr, "'extra': unexpected argument (see --help)"},
        {{"--version", "--bogus"}, nullptr, "'--bogus': unknown option (see --help)"},
        {{"--saver", "-h"}, nullptr, "'-h': not with '--saver'; each is given alone (see --help)"},
        {{"--version", "--help"}, nullptr, "'--help': not with '--version'; each is given alone (see --help)"},
        {{"--help", "--help"}, nullptr, "'--help': given twice (see --help)"},
        {{"-h", "--help"}, nullptr, "'--help': given twice (see --help)"},
        {{"--window-id", "0x100000000"}, nullptr, "'0x100000000' is not a window id"},
        {{"--root"}, "4294967296", "XSCREENSAVER_WINDOW: '4294967296' is not a window id (see --help)"},
        {{"--help=x"}, nullptr, "'--help=x': takes no value (see --help)"},
        {{"--root=1"}, nullptr, "'--root=1': takes no value"},
        {{"--saver", "--root"}, nullptr, "--saver covers every screen with a window of its own: not with --root"},
        {{"--window-id", "7", "--saver"}, nullptr, "--saver covers every screen"},
        {{"--fullscreen", "-saver"}, nullptr, "--saver covers every screen"},
        {{"--saver", "--saver"}, nullptr, "'--saver': given twice (see --help)"},
        {{"--saver=1"}, nullptr, "'--saver=1': takes no value"},
        {{"--idle", "60"}, nullptr, "--idle: only with --saver (see --help)"},
        {{"--fullscreen", "--idle=60"}, nullptr, "--idle: only with --saver"},
        {{"--saver", "--idle"}, nullptr, "--idle: needs a number of seconds (see --help)"},
        {{"--saver", "--idle", "0"},
         nullptr,
         "--idle: '0' is not a whole number of seconds from 1 to 86400 (see --help)"},
        {{"--saver", "--idle", "86401"}, nullptr, "'86401' is not a whole number of seconds"},
        {{"--saver", "--idle", "1.5"}, nullptr, "'1.5' is not a whole number of seconds"},
        {{"--saver", "--idle", "0x10"}, nullptr, "'0x10' is not a whole number of seconds"},
        {{"--saver", "--idle", "-5"}, nullptr, "'-5' is not a whole number of seconds"},
        {{"--saver", "--idle=", "5"}, nullptr, "'' is not a whole number of seconds"},
        {{"--saver", "--idle", "5", "--idle", "6"}, nullptr, "'--idle': given twice"},
        {{"--speed", "3"}, nullptr, "'--speed': unknown option (see --help)"},
        {{"extra"}, nullptr, "'extra': unexpected argument (see --help)"},
        {{"--root"}, "window\n7", "XSCREENSAVER_WINDOW: 'window\\x0a7' is not a window id"},
    };
    for (const Case& c : cases) {
        const TCommandLine line = ParseUnixCommandLine(c.arguments, c.screenSaverWindow);
        EXPECT_EQ(line.Action, Action::Error) << c.message;
        // Searches for the text instead of comparing it whole, because many rows hold only a
        // fragment. The placement is not looked at after an error.
        EXPECT_NE(line.Message.find(c.message), std::string::npos)
            << "expected '" << c.message << "' in " << line.Message;
        // Matters most for the row whose environment value holds a line feed: the parser must
        // print it as the four characters \x0a, or the message would break into two lines.
        EXPECT_EQ(line.Message.find('\n'), std::string::npos) << line.Message;
    }
}

// The program's own arguments on Windows, which take no environment value. Slash forms such as /?
// and /h stand beside the dashed ones and count as the same option, so "/? -h" is help given
// twice.
TEST(CommandLine, WindowsProgramArguments)
{
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        const char* message;
    };
    const Case cases[] = {
        {{}, Action::Animate, ""},
        {{"--help"}, Action::Help, ""},
        {{"-h"}, Action::Help, ""},
        {{"/?"}, Action::Help, ""},
        {{"--version"}, Action::Version, ""},
        {{"--bogus"}, Action::Error, "'--bogus': unknown option (see --help)"},
        {{"extra"}, Action::Error, "'extra': unexpected argument (see --help)"},
        {{"--version", "x"}, Action::Error, "'x': unexpected argument (see --help)"},
        {{"/?", "x"}, Action::Error, "'x': unexpected argument (see --help)"},
        {{"/h", "/x"}, Action::Error, "'/x': unknown option (see --help)"},
        {{"--help", "--version"}, Action::Error, "'--version': not with '--help'; each is given alone (see --help)"},
        {{"/?", "/?"}, Action::Error, "'/?': given twice (see --help)"},
        {{"/?", "-h"}, Action::Error, "'-h': given twice (see --help)"},
    };
    for (const Case& c : cases) {
        const TCommandLine line = ParseWindowsCommandLine(c.arguments);
        const std::string which = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(line.Action, c.action) << which;
        // Compared whole, unlike in the Unix table, so a successful parse must also leave the
        // message empty.
        EXPECT_EQ(line.Message, c.message) << which;
        // No argument here moves the window: the placement stays Designed even after an error or a
        // request for help.
        EXPECT_EQ(line.Placement.Kind, Kind::Designed) << which;
    }
}

// The arguments Windows hands to a screen saver. The letter's case doesn't matter, a dash serves
// as well as a slash, and a value may follow a colon or come as the next argument. No argument at
// all means Settings, not Animate. The preview's handle is decimal only, so "/p 0x10" is an error
// although the Unix parser takes hexadecimal.
TEST(CommandLine, WindowsScreenSaverArguments)
{
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        Kind kind;
        // Filled by /p alone. "/C:1234" still expects 0, so the number given with the settings
        // request is not kept as a host.
        std::uint64_t host;
    };
    const Case cases[] = {
        {{}, Action::Settings, Kind::Designed, 0},
        {{"/c"}, Action::Settings, Kind::Designed, 0},
        {{"/C:1234"}, Action::Settings, Kind::Designed, 0},
        {{"/s"}, Action::Animate, Kind::FullScreen, 0},
        {{"/S"}, Action::Animate, Kind::FullScreen, 0},
        {{"/p", "4242"}, Action::Animate, Kind::Inside, 4242},
        {{"/P:4242"}, Action::Animate, Kind::Inside, 4242},
        {{"/p"}, Action::Error, Kind::Designed, 0},
        {{"/p", "0x10"}, Action::Error, Kind::Designed, 0},
        {{"/x"}, Action::Error, Kind::Designed, 0},
        {{"-s"}, Action::Animate, Kind::FullScreen, 0},
        {{"-S"}, Action::Animate, Kind::FullScreen, 0},
        {{"-c"}, Action::Settings, Kind::Designed, 0},
        {{"-p", "4242"}, Action::Animate, Kind::Inside, 4242},
        // A handle wider than the system's is refused.
        {{"/p", "4294967296"},
         sizeof(std::uintptr_t) < 8 ? Action::Error : Action::Animate,
         sizeof(std::uintptr_t) < 8 ? Kind::Designed : Kind::Inside,
         sizeof(std::uintptr_t) < 8 ? 0 : 4294967296u},
    };
    for (const Case& c : cases) {
        const TCommandLine line = ParseScreenSaverCommandLine(c.arguments);
        const std::string which = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(line.Action, c.action) << which;
        // Error rows are checked too: a refused command line must leave the placement at Designed
        // with host 0, not half filled.
        EXPECT_EQ(line.Placement.Kind, c.kind) << which;
        EXPECT_EQ(line.Placement.Host, c.host) << which;
        // Full screen and screen saver go together here, so one comparison covers both ways. On
        // Unix they can differ, as --fullscreen alone is not a saver.
        EXPECT_EQ(line.Placement.ScreenSaver, c.kind == Kind::FullScreen) << which;
    }
}
