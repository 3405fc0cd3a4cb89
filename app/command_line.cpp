// The command lines of the Linux program, the Windows program and the
// Windows screen saver read into what to do (command_line.h).
#include "command_line.h"

#include "option_table.h"
#include "quoted.h"
#include "whole_number.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// The X protocol's ids are 32 bits: a larger value would be cut to
// another program's window.
constexpr std::uint64_t kMostX11Id = 0xFFFFFFFFu;

// Placement and IdleSeconds keep their defaults in a failed result, so the caller has to look at
// Action before using them.
TCommandLine Fail(std::string message)
{
    TCommandLine line;
    line.Action = TCommandLine::TAction::Error;
    line.Message = std::move(message);
    return line;
}

std::string Lower(std::string text)
{
    for (char& c : text) {
        // tolower() is undefined for negative values, which a plain char above 127 can be; hence
        // the step through unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

// The idle bounds are written out in this text and again in the parser's message, so a change to
// kFewestIdleSeconds or kMostIdleSeconds has to be carried into both.
const char* UnixUsage()
{
    return "usage: particules [--root | --window-id ID | --fullscreen | --saver [--idle SECONDS]]\n"
           "A fountain and a volcano of particles in a black window; with no option, the window as designed.\n"
           "  --root           draw in the window that XSCREENSAVER_WINDOW names, or in the screen's root window\n"
           "  --window-id ID   draw in the window ID (decimal, or hexadecimal after 0x)\n"
           "  --fullscreen     a borderless window of its own covering the screen\n"
           "  --saver          a screen saver for an idle daemon: every screen covered, no pointer, ended by a key,\n"
           "                   a click, a touch, the wheel or a move of the mouse\n"
           "  --idle SECONDS   with --saver: stay, and cover the screens each time the seat has been idle that long\n"
           "                   (1 to 86400), until the session ends\n"
           "  -h, --help       this text\n"
           "  --version        the version\n"
           "Each option may also be given with one dash (-root), as screen-saver hosts pass them. In a window that\n"
           "is not its own the program follows that window's size, ends on SIGTERM or when the window goes, and\n"
           "never moves, resizes or retitles it.\n";
}

namespace {

// The placement options given: --window-id wins over --root, as in the
// screen savers of xscreensaver, whose settings preview a saver with both.
struct UnixChoices {
    TCommandLine::TAction action = TCommandLine::TAction::Animate;
    bool root = false;
    std::optional<std::uint64_t> windowId;
    bool fullScreen = false;
    bool saver = false;
    std::optional<unsigned> idle;

    int Placements() const { return int{root} + int{windowId.has_value()} + int{fullScreen} + int{saver}; }
};

std::string Say(const options::Fault& fault)
{
    using Kind = options::Fault::Kind;
    switch (fault.kind) {
    case Kind::UnknownOption:
        return Quoted(fault.word) + ": unknown option (see --help)";
    case Kind::UnexpectedArgument:
        return Quoted(fault.word) + ": unexpected argument (see --help)";
    case Kind::GivenTwice:
        return Quoted(fault.word) + ": given twice (see --help)";
    case Kind::TakesNoValue:
        return Quoted(fault.word) + ": takes no value (see --help)";
    case Kind::NeedsValue:
        return fault.name + ": needs " + std::string(fault.option->value) + " (see --help)";
    case Kind::NotAlone:
        return Quoted(fault.word) + ": not with " + Quoted(fault.other) + "; each is given alone (see --help)";
    }
    return Quoted(fault.word) + " (see --help)";
}

// --help and --version: given alone, never twice, so the table's rows
// let them repeat and be said as "not with".
template <TCommandLine::TAction action, class Choices>
std::optional<std::string> Ask(const options::Given& /*given*/, Choices& choices)
{
    choices.action = action;
    return std::nullopt;
}

// Takes placement option `given` into `choices`: what is wrong, or nullopt.
std::optional<std::string> Place(const options::Given& given, UnixChoices& choices)
{
    if ((choices.saver || given.name == "--saver") && choices.Placements() > 0) {
        return "--saver covers every screen with a window of its own: not with --root, --window-id or "
               "--fullscreen (see --help)";
    }
    if ((choices.fullScreen || given.name == "--fullscreen") && choices.Placements() > 0) {
        return Quoted(given.word) + ": only one of --root, --window-id, --fullscreen (see --help)";
    }
    choices.root = choices.root || given.name == "--root";
    choices.fullScreen = choices.fullScreen || given.name == "--fullscreen";
    choices.saver = choices.saver || given.name == "--saver";
    if (given.name != "--window-id") {
        return std::nullopt;
    }
    choices.windowId = WholeNumberIn(*given.value, 1, kMostX11Id, 0);
    if (!choices.windowId) {
        return "--window-id: " + Quoted(*given.value) + " is not a window id (see --help)";
    }
    return std::nullopt;
}

std::optional<std::string> Idle(const options::Given& given, UnixChoices& choices)
{
    const std::optional<std::uint64_t> seconds = WholeNumberIn(*given.value, kFewestIdleSeconds, kMostIdleSeconds);
    if (!seconds) {
        return "--idle: " + Quoted(*given.value) + " is not a whole number of seconds from 1 to 86400 (see --help)";
    }
    choices.idle = static_cast<unsigned>(*seconds);
    return std::nullopt;
}

constexpr std::array<options::Row<UnixChoices>, 7> kUnixOptions{{
    {{.name = "--root"}, Place},
    {{.name = "--window-id", .value = "a window id"}, Place},
    {{.name = "--fullscreen"}, Place},
    {{.name = "--saver"}, Place},
    {{.name = "--idle", .value = "a number of seconds"}, Idle},
    {{.name = "--help", .aliases = {"-h"}, .repeatable = true}, Ask<TCommandLine::TAction::Help>, false, true},
    {{.name = "--version", .repeatable = true}, Ask<TCommandLine::TAction::Version>, false, true},
}};

// The command line that the choices make, XSCREENSAVER_WINDOW's window
// for --root where it names one.
TCommandLine Placed(const UnixChoices& choices, const char* screenSaverWindow)
{
    TCommandLine line;
    if (choices.idle && !choices.saver) {
        return Fail("--idle: only with --saver (see --help)");
    }
    line.IdleSeconds = choices.idle.value_or(0);
    if (choices.windowId) {
        line.Placement.Kind = TPlacement::TKind::Inside;
        line.Placement.Host = *choices.windowId;
    } else if (choices.root) {
        line.Placement.Kind = TPlacement::TKind::Root;
        if (screenSaverWindow != nullptr) {
            const std::optional<std::uint64_t> id = WholeNumberIn(screenSaverWindow, 1, kMostX11Id, 0);
            if (!id) {
                return Fail("XSCREENSAVER_WINDOW: " + Quoted(screenSaverWindow) + " is not a window id (see --help)");
            }
            line.Placement.Kind = TPlacement::TKind::Inside;
            line.Placement.Host = *id;
        }
    } else if (choices.fullScreen || choices.saver) {
        line.Placement.Kind = TPlacement::TKind::FullScreen;
        line.Placement.ScreenSaver = choices.saver;
    }
    return line;
}

}  // namespace

TCommandLine ParseUnixCommandLine(const std::vector<std::string>& arguments, const char* screenSaverWindow)
{
    UnixChoices choices;
    const options::Spelling spelling{.oneDash = true, .anyWordIsAValue = true};
    if (const std::optional<std::string> wrong = options::Read(arguments, kUnixOptions, spelling, Say, choices)) {
        return Fail(*wrong);
    }
    if (choices.action != TCommandLine::TAction::Animate) {
        TCommandLine line;
        line.Action = choices.action;
        return line;
    }
    return Placed(choices, screenSaverWindow);
}

const char* WindowsUsage()
{
    return "usage: particules [--help | --version]\n"
           "A fountain and a volcano of particles in a black window: the window as designed.\n"
           "  -h, --help, /?   this text\n"
           "  --version        the version\n";
}

namespace {

struct WindowsChoices {
    TCommandLine::TAction action = TCommandLine::TAction::Animate;
};

constexpr std::array<options::Row<WindowsChoices>, 2> kWindowsOptions{{
    {{.name = "--help", .aliases = {"-h", "/?", "/h"}, .repeatable = true},
     Ask<TCommandLine::TAction::Help>,
     false,
     true},
    {{.name = "--version", .repeatable = true}, Ask<TCommandLine::TAction::Version>, false, true},
}};

}  // namespace

TCommandLine ParseWindowsCommandLine(const std::vector<std::string>& arguments)
{
    WindowsChoices choices;
    if (const std::optional<std::string> wrong =
            options::Read(arguments, kWindowsOptions, {.slash = true}, Say, choices)) {
        return Fail(*wrong);
    }
    TCommandLine line;
    line.Action = choices.action;
    return line;
}

TCommandLine ParseScreenSaverCommandLine(const std::vector<std::string>& arguments)
{
    TCommandLine line;
    if (arguments.empty()) {
        line.Action = TCommandLine::TAction::Settings;
        return line;
    }
    // Windows passes /s, and many launchers -s: either form.
    std::string first = Lower(arguments[0]);
    if (!first.empty() && first[0] == '-') {
        first[0] = '/';
    }
    // "/p:123" and "/p 123"; "/c:123" names the settings' parent, unused.
    const std::string option = first.substr(0, 2);
    std::optional<std::string> handle;
    if (first.size() > 3 && first[2] == ':') {
        handle = first.substr(3);
    } else if (first.size() != 2) {
        return Fail(Quoted(arguments[0]) + ": not /s, /p HWND or /c");
    } else if (arguments.size() > 1) {
        handle = arguments[1];
    }
    if (option == "/s") {
        line.Placement.Kind = TPlacement::TKind::FullScreen;
        line.Placement.ScreenSaver = true;
        return line;
    }
    if (option == "/c") {
        line.Action = TCommandLine::TAction::Settings;
        return line;
    }
    if (option == "/p") {
        if (!handle) {
            return Fail("/p: needs the preview window's handle");
        }
        // A handle as wide as the system's own, whatever it is built for.
        const std::optional<std::uint64_t> id = WholeNumberIn(*handle, 1, std::numeric_limits<std::uintptr_t>::max());
        if (!id) {
            return Fail("/p: " + Quoted(*handle) + " is not a window handle");
        }
        line.Placement.Kind = TPlacement::TKind::Inside;
        line.Placement.Host = *id;
        return line;
    }
    return Fail(Quoted(arguments[0]) + ": not /s, /p HWND or /c");
}
