// The command lines of the Linux program, the Windows program and the
// Windows screen saver read into what to do (command_line.h).
#include "command_line.h"

#include "quoted.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// The X protocol's ids are 32 bits: a larger value would be cut to
// another program's window.
constexpr std::uint64_t kMostX11Id = 0xFFFFFFFFu;

// A whole number above 0 and at most `most`, in `base`; base 0, as for
// window ids: decimal, or hexadecimal after 0x.
std::optional<std::uint64_t> WholeNumber(std::string_view text, int base, std::uint64_t most)
{
    if (base == 0) {
        const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        base = hex ? 16 : 10;
        if (hex) {
            text.remove_prefix(2);
        }
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value == 0 || value > most) {
        return std::nullopt;
    }
    return value;
}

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
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// A word's option name as the program takes it: "-root" as "--root", "-h"
// as "--help", without "=VALUE".
std::string UnixOptionName(std::string name)
{
    if (name.rfind("--", 0) != 0 && name.rfind('-', 0) == 0) {
        name.insert(0, "-");
    }
    if (const std::size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
        name.resize(equals);
    }
    return name == "--h" ? "--help" : name;
}

bool KnownUnixOption(const std::string& name)
{
    return name == "--root" || name == "--window-id" || name == "--fullscreen" || name == "--saver" ||
           name == "--idle" || name == "--help" || name == "--version";
}

// `word`, whose option name is `name`, is none that the program takes.
TCommandLine Unknown(const std::string& word, const std::string& name)
{
    return Fail(Quoted(word) + (name.rfind('-', 0) == 0 ? ": unknown option" : ": unexpected argument") +
                " (see --help)");
}

}  // namespace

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

// The placement options given, each at most once: --window-id wins over
// --root, as in the screen savers of xscreensaver, whose settings preview
// a saver with both.
struct UnixChoices {
    bool root = false;
    std::optional<std::uint64_t> windowId;
    bool fullScreen = false;
    bool saver = false;
    std::optional<unsigned> idle;

    int Placements() const { return int{root} + int{windowId.has_value()} + int{fullScreen} + int{saver}; }
};

// --help or --version, word `at`: given alone, else the word beside it is
// the mistake, however it would have been taken.
TCommandLine Alone(const std::vector<std::string>& arguments, std::size_t at, const std::string& name)
{
    if (arguments.size() > 1) {
        const std::size_t other = at == 0 ? 1 : 0;
        const std::string otherName = UnixOptionName(arguments[other]);
        if (!KnownUnixOption(otherName)) {
            return Unknown(arguments[other], otherName);
        }
        const std::size_t later = std::max(at, other);
        return Fail(Quoted(arguments[later]) + ": not with " + Quoted(arguments[later == at ? other : at]) +
                    "; each is given alone (see --help)");
    }
    TCommandLine line;
    line.Action = name == "--help" ? TCommandLine::TAction::Help : TCommandLine::TAction::Version;
    return line;
}

// The value of the option at word `i`: after its '=', or the next word,
// which it then takes; nullopt when there is none.
std::optional<std::string> ValueOf(const std::vector<std::string>& arguments, std::size_t& i,
                                   const std::optional<std::string>& given)
{
    if (given) {
        return given;
    }
    if (i + 1 >= arguments.size()) {
        return std::nullopt;
    }
    return arguments[++i];
}

// Takes placement option `name` (word `word`) into `choices`: an error,
// or nullopt.
std::optional<TCommandLine> Place(const std::string& name, const std::string& word, UnixChoices& choices)
{
    const bool again = (name == "--root" && choices.root) || (name == "--window-id" && choices.windowId) ||
                       (name == "--fullscreen" && choices.fullScreen) || (name == "--saver" && choices.saver);
    if (again) {
        return Fail(Quoted(word) + ": given twice (see --help)");
    }
    if ((choices.saver || name == "--saver") && choices.Placements() > 0) {
        return Fail("--saver covers every screen with a window of its own: not with --root, --window-id or "
                    "--fullscreen (see --help)");
    }
    if ((choices.fullScreen || name == "--fullscreen") && choices.Placements() > 0) {
        return Fail(Quoted(word) + ": only one of --root, --window-id, --fullscreen (see --help)");
    }
    choices.root = choices.root || name == "--root";
    choices.fullScreen = choices.fullScreen || name == "--fullscreen";
    choices.saver = choices.saver || name == "--saver";
    return std::nullopt;
}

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
            const std::optional<std::uint64_t> id = WholeNumber(screenSaverWindow, 0, kMostX11Id);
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
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        const std::string name = UnixOptionName(word);
        std::optional<std::string> given;
        if (const std::size_t equals = word.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            given = word.substr(equals + 1);
        }
        if (!KnownUnixOption(name)) {
            return Unknown(word, name);
        }
        if (given && name != "--window-id" && name != "--idle") {
            return Fail(Quoted(word) + ": takes no value (see --help)");
        }
        if (name == "--help" || name == "--version") {
            return Alone(arguments, i, name);
        }
        if (name == "--idle") {
            if (choices.idle) {
                return Fail(Quoted(word) + ": given twice (see --help)");
            }
            const std::optional<std::string> value = ValueOf(arguments, i, given);
            if (!value) {
                return Fail("--idle: needs a number of seconds (see --help)");
            }
            const std::optional<std::uint64_t> seconds = WholeNumber(*value, 10, kMostIdleSeconds);
            if (!seconds || *seconds < kFewestIdleSeconds) {
                return Fail("--idle: " + Quoted(*value) +
                            " is not a whole number of seconds from 1 to 86400 (see --help)");
            }
            choices.idle = static_cast<unsigned>(*seconds);
            continue;
        }
        if (const std::optional<TCommandLine> wrong = Place(name, word, choices)) {
            return *wrong;
        }
        if (name == "--window-id") {
            const std::optional<std::string> value = ValueOf(arguments, i, given);
            if (!value) {
                return Fail("--window-id: needs a window id (see --help)");
            }
            choices.windowId = WholeNumber(*value, 0, kMostX11Id);
            if (!choices.windowId) {
                return Fail("--window-id: " + Quoted(*value) + " is not a window id (see --help)");
            }
        }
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

TCommandLine ParseWindowsCommandLine(const std::vector<std::string>& arguments)
{
    TCommandLine line;
    if (arguments.empty()) {
        return line;
    }
    const auto help = [](const std::string& word) {
        return word == "--help" || word == "-h" || word == "/?" || word == "/h";
    };
    const auto known = [&](const std::string& word) { return help(word) || word == "--version"; };
    const std::string& first = arguments[0];
    if (arguments.size() == 1 && help(first)) {
        line.Action = TCommandLine::TAction::Help;
        return line;
    }
    if (arguments.size() == 1 && first == "--version") {
        line.Action = TCommandLine::TAction::Version;
        return line;
    }
    // Past a known first word, the second is the one that is wrong.
    const std::string& wrong = known(first) ? arguments[1] : first;
    if (known(first) && known(wrong)) {
        return Fail(Quoted(wrong) + ": not with " + Quoted(first) + "; each is given alone (see --help)");
    }
    return Fail(Quoted(wrong) +
                (wrong.rfind('-', 0) == 0 || wrong.rfind('/', 0) == 0 ? ": unknown option" : ": unexpected argument") +
                " (see --help)");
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
        const std::optional<std::uint64_t> id = WholeNumber(*handle, 10, std::numeric_limits<std::uintptr_t>::max());
        if (!id) {
            return Fail("/p: " + Quoted(*handle) + " is not a window handle");
        }
        line.Placement.Kind = TPlacement::TKind::Inside;
        line.Placement.Host = *id;
        return line;
    }
    return Fail(Quoted(arguments[0]) + ": not /s, /p HWND or /c");
}
