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

TCommandLine ParseUnixCommandLine(const std::vector<std::string>& arguments, const char* screenSaverWindow)
{
    TCommandLine line;
    // The placement options given, each at most once: --window-id wins
    // over --root, as in the screen savers of xscreensaver, whose settings
    // preview a saver with both.
    bool root = false;
    std::optional<std::uint64_t> windowId;
    bool fullScreen = false;
    bool saver = false;
    std::optional<unsigned> idle;
    const auto others = [&] { return int{root} + int{windowId.has_value()} + int{fullScreen} + int{saver}; };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string name = UnixOptionName(arguments[i]);
        std::optional<std::string> value;
        if (const std::size_t equals = arguments[i].find('=');
            name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = arguments[i].substr(equals + 1);
        }
        if (!KnownUnixOption(name)) {
            return Unknown(arguments[i], name);
        }
        const bool takesValue = name == "--window-id" || name == "--idle";
        if (value && !takesValue) {
            return Fail(Quoted(arguments[i]) + ": takes no value (see --help)");
        }
        if (name == "--help" || name == "--version") {
            // Given alone: a word beside it is a mistake, however it would
            // have been taken.
            if (arguments.size() > 1) {
                const std::size_t other = i == 0 ? 1 : 0;
                const std::string otherName = UnixOptionName(arguments[other]);
                if (!KnownUnixOption(otherName)) {
                    return Unknown(arguments[other], otherName);
                }
                const std::size_t later = std::max(i, other);
                return Fail(Quoted(arguments[later]) + ": not with " + Quoted(arguments[later == i ? other : i]) +
                            "; each is given alone (see --help)");
            }
            line.Action = name == "--help" ? TCommandLine::TAction::Help : TCommandLine::TAction::Version;
            return line;
        }
        if (name == "--idle") {
            if (idle) {
                return Fail(Quoted(arguments[i]) + ": given twice (see --help)");
            }
            if (!value) {
                if (i + 1 >= arguments.size()) {
                    return Fail("--idle: needs a number of seconds (see --help)");
                }
                value = arguments[++i];
            }
            const std::optional<std::uint64_t> seconds = WholeNumber(*value, 10, kMostIdleSeconds);
            if (!seconds || *seconds < kFewestIdleSeconds) {
                return Fail("--idle: " + Quoted(*value) +
                            " is not a whole number of seconds from 1 to 86400 (see --help)");
            }
            idle = static_cast<unsigned>(*seconds);
            continue;
        }
        const bool again = (name == "--root" && root) || (name == "--window-id" && windowId) ||
                           (name == "--fullscreen" && fullScreen) || (name == "--saver" && saver);
        if (again) {
            return Fail(Quoted(arguments[i]) + ": given twice (see --help)");
        }
        if ((saver || name == "--saver") && others() > 0) {
            return Fail("--saver covers every screen with a window of its own: not with --root, --window-id or "
                        "--fullscreen (see --help)");
        }
        if ((fullScreen || name == "--fullscreen") && others() > 0) {
            return Fail(Quoted(arguments[i]) + ": only one of --root, --window-id, --fullscreen (see --help)");
        }
        if (name == "--window-id") {
            if (!value) {
                if (i + 1 >= arguments.size()) {
                    return Fail("--window-id: needs a window id (see --help)");
                }
                value = arguments[++i];
            }
            windowId = WholeNumber(*value, 0, kMostX11Id);
            if (!windowId) {
                return Fail("--window-id: " + Quoted(*value) + " is not a window id (see --help)");
            }
        } else {
            root = root || name == "--root";
            fullScreen = fullScreen || name == "--fullscreen";
            saver = saver || name == "--saver";
        }
    }
    if (idle && !saver) {
        return Fail("--idle: only with --saver (see --help)");
    }
    line.IdleSeconds = idle.value_or(0);
    if (windowId) {
        line.Placement.Kind = TPlacement::TKind::Inside;
        line.Placement.Host = *windowId;
    } else if (root) {
        line.Placement.Kind = TPlacement::TKind::Root;
        if (screenSaverWindow != nullptr) {
            const std::optional<std::uint64_t> id = WholeNumber(screenSaverWindow, 0, kMostX11Id);
            if (!id) {
                return Fail("XSCREENSAVER_WINDOW: " + Quoted(screenSaverWindow) + " is not a window id (see --help)");
            }
            line.Placement.Kind = TPlacement::TKind::Inside;
            line.Placement.Host = *id;
        }
    } else if (fullScreen || saver) {
        line.Placement.Kind = TPlacement::TKind::FullScreen;
        line.Placement.ScreenSaver = saver;
    }
    return line;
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
