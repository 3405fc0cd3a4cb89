// particules-replay's command line read into its options (options.h).
#include "options.h"

#include "quoted.h"

#include <charconv>
#include <optional>
#include <set>

namespace replay {

namespace {

std::optional<std::uint64_t> WholeNumber(std::string_view text)
{
    std::uint64_t value = 0;
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "WxH", each side 1 to 8192; on failure `error` says why.
std::optional<Size> ParseSize(std::string_view text, std::string& error)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos || !AllDigits(text.substr(0, x)) || !AllDigits(text.substr(x + 1))) {
        error = Quoted(text) + " is not a size WxH";
        return std::nullopt;
    }
    const std::optional<std::uint64_t> width = WholeNumber(text.substr(0, x));
    const std::optional<std::uint64_t> height = WholeNumber(text.substr(x + 1));
    if (!width || !height || *width < 1 || *height < 1 || *width > kMaxSide || *height > kMaxSide) {
        error = Quoted(text) + " is out of range: each side is from 1 to " + std::to_string(kMaxSide);
        return std::nullopt;
    }
    return Size{static_cast<std::int32_t>(*width), static_cast<std::int32_t>(*height)};
}

}  // namespace

const char* Usage()
{
    return "usage: particules-replay --ticks N [--size WxH] [--resize T:WxH]... [--state FILE] [--png FILE]\n"
           "                         [--gif FILE [--every K]]\n"
           "Runs the animation headless from its starting seed and writes what came of it.\n"
           "  --ticks N        ticks to run, 0 to 1000000000; with 0 only the particles' creation runs (required)\n"
           "  --size WxH       outer size of the window when it is created (default 696x480)\n"
           "  --resize T:WxH   the outer size becomes WxH just before tick T, from 1 to N, erasing the window;\n"
           "                   may be repeated, with T strictly increasing\n"
           "  --state FILE     every particle after the last tick, as CSV, fountain first, in slot order\n"
           "  --png FILE       the client area after the last tick, as an RGB PNG\n"
           "  --gif FILE       an animated GIF with a frame after every K ticks, looping\n"
           "  --every K        ticks between GIF frames, 1 to 13107 (default 1); each frame shows for K x 50 ms\n"
           "  -h, --help       this text\n"
           "  --version        the version\n"
           "Sizes are whole numbers from 1 to 8192 on each side. At least one of --state, --png, --gif is needed.\n"
           "A FILE of - is standard output. Files are replaced only once every output is complete; devices and\n"
           "FIFOs are written in place.\n";
}

namespace {

// Takes `value` for option `name`, one of those that take a value, into
// `options`; what is wrong with it, or nullopt.
std::optional<std::string> Take(const std::string& name, const std::string& value, Options& options)
{
    std::string why;
    if (name == "--ticks") {
        const std::optional<std::uint64_t> ticks = WholeNumber(value);
        if ((ticks && *ticks > kMaxTicks) || (!ticks && AllDigits(value))) {
            return "--ticks: " + Quoted(value) + " is too large: at most " + std::to_string(kMaxTicks);
        }
        if (!ticks) {
            return "--ticks: " + Quoted(value) + " is not a whole number from 0 up";
        }
        options.ticks = *ticks;
    } else if (name == "--size") {
        const std::optional<Size> size = ParseSize(value, why);
        if (!size) {
            return "--size: " + why;
        }
        options.size = *size;
    } else if (name == "--resize") {
        const std::size_t colon = value.find(':');
        const std::optional<std::uint64_t> tick =
            colon == std::string::npos ? std::nullopt : WholeNumber(std::string_view(value).substr(0, colon));
        if (!tick) {
            return "--resize: " + Quoted(value) + " is not T:WxH with a tick T";
        }
        const std::optional<Size> size = ParseSize(std::string_view(value).substr(colon + 1), why);
        if (!size) {
            return "--resize: " + why;
        }
        if (*tick < 1) {
            return "--resize: " + Quoted(value) + ": the tick is from 1 up";
        }
        if (!options.resizes.empty() && *tick <= options.resizes.back().tick) {
            return "--resize: " + Quoted(value) + ": tick " + std::to_string(*tick) +
                   " does not come after the previous resize's tick " + std::to_string(options.resizes.back().tick);
        }
        options.resizes.push_back(Resize{*tick, *size});
    } else if (name == "--every") {
        const std::optional<std::uint64_t> every = WholeNumber(value);
        if (!every || *every < 1 || *every > kMaxEvery) {
            return "--every: " + Quoted(value) + " is not a whole number from 1 to " + std::to_string(kMaxEvery);
        }
        options.every = static_cast<std::uint32_t>(*every);
    } else {
        if (value.empty()) {
            return name + ": the file name is empty";
        }
        (name == "--state" ? options.statePath : name == "--png" ? options.pngPath : options.gifPath) = value;
    }
    return std::nullopt;
}

// What is wrong with the options taken together, with `seen` the options
// given; nullopt when nothing is.
std::optional<std::string> CheckTogether(const Options& options, const std::set<std::string>& seen)
{
    if (!seen.contains("--ticks")) {
        return "--ticks: missing; it is required";
    }
    if (!options.resizes.empty() && options.resizes.back().tick > options.ticks) {
        return "--resize: tick " + std::to_string(options.resizes.back().tick) + " comes after the last tick, " +
               std::to_string(options.ticks);
    }
    if (options.statePath.empty() && options.pngPath.empty() && options.gifPath.empty()) {
        return "no output: give at least one of --state, --png, --gif";
    }
    if (seen.contains("--every") && options.gifPath.empty()) {
        return "--every: only goes with --gif";
    }
    if (!options.gifPath.empty() && options.ticks < options.every) {
        return "--gif: no frame to write: --ticks " + std::to_string(options.ticks) + " is less than --every " +
               std::to_string(options.every);
    }
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--state", &options.statePath}, {"--png", &options.pngPath}, {"--gif", &options.gifPath}};
    for (std::size_t a = 0; a < 3; ++a) {
        for (std::size_t b = a + 1; b < 3; ++b) {
            if (!outputs[a].second->empty() && *outputs[a].second == *outputs[b].second) {
                return std::string(outputs[b].first) + ": " + Quoted(*outputs[b].second) + " is also the " +
                       outputs[a].first + " file";
            }
        }
    }
    return std::nullopt;
}

}  // namespace

ParseResult Parse(const std::vector<std::string>& arguments)
{
    Options options;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> inlineValue;
        if (const std::size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        if (name == "-h" || name == "--help" || name == "--version") {
            if (inlineValue) {
                return Error{Quoted(arguments[i]) + ": takes no value"};
            }
            if (name == "--version") {
                return Version{};
            }
            return Help{};
        }
        static const std::set<std::string> known{"--ticks", "--size", "--resize", "--state",
                                                 "--png",   "--gif",  "--every"};
        if (!known.contains(name)) {
            if (name.rfind('-', 0) == 0) {
                return Error{Quoted(name) + ": unknown option"};
            }
            return Error{Quoted(arguments[i]) + ": unexpected argument; every value follows its option"};
        }
        if (!seen.insert(name).second && name != "--resize") {
            return Error{name + ": given more than once"};
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0) {
            value = arguments[++i];
        } else {
            return Error{name + ": needs a value"};
        }
        if (const std::optional<std::string> wrong = Take(name, value, options)) {
            return Error{*wrong};
        }
    }
    if (const std::optional<std::string> wrong = CheckTogether(options, seen)) {
        return Error{*wrong};
    }
    return options;
}

}  // namespace replay
