// particules-replay's command line read into its options (options.h).
#include "options.h"

#include "link_target.h"
#include "option_table.h"
#include "quoted.h"
#include "whole_number.h"

#include <array>
#include <optional>

namespace replay {

namespace {

// "WxH", each side 1 to 8192; on failure `error` says why.
std::optional<Size> ParseSize(std::string_view text, std::string& error)
{
    // Splits at the first 'x', so in "1x2x3" the height text is "2x3" and fails the digits test. A
    // capital X does not separate the sides. Checking the digits here keeps malformed text apart
    // from sizes that are well formed but too large, which get their own message below.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos || !AllDigits(text.substr(0, x)) || !AllDigits(text.substr(x + 1))) {
        error = Quoted(text) + " is not a size WxH";
        return std::nullopt;
    }
    const std::optional<std::uint64_t> width = WholeNumber(text.substr(0, x));
    const std::optional<std::uint64_t> height = WholeNumber(text.substr(x + 1));
    // Both sides are known to be digits by now, so a number that WholeNumber could not give counts
    // as out of range, not as malformed. The upper bound also makes the casts below exact.
    if (!width || !height || *width < 1 || *height < 1 || *width > kMaxSide || *height > kMaxSide) {
        error = Quoted(text) + " is out of range: each side is from 1 to " + std::to_string(kMaxSide);
        return std::nullopt;
    }
    return Size{static_cast<std::int32_t>(*width), static_cast<std::int32_t>(*height)};
}

}  // namespace

// The limits and defaults are spelled out in the text, not built from the constants: a change to
// kMaxTicks, kMaxSide, kMaxEvery or the defaults in Options has to be repeated here by hand.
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

// The options as given, and what of them the options alone do not say.
struct Choices {
    Options options;
    // A flag of its own, because 0 is both the default of `ticks` and a value that may be asked
    // for.
    bool ticksGiven = false;
    // Likewise, an explicit --every 1 looks the same as the default.
    bool everyGiven = false;
    std::optional<ParseResult> asked;  // --help or --version
};

// The handlers in kOptions share this shape: nullopt means the value was taken into `choices`, a
// string is the whole error message. Those that take a value dereference `given.value` without
// testing it, so their rows must ask for one.
std::optional<std::string> Ticks(const options::Given& given, Choices& choices)
{
    const std::string& value = *given.value;
    const std::optional<std::uint64_t> ticks = WholeNumber(value);
    // Two ways to be too large: 1000000001 is read and exceeds the limit, while a much longer run
    // of digits gives no number at all. Other text without a number, such as "x", falls through to
    // the next message.
    if ((ticks && *ticks > kMaxTicks) || (!ticks && AllDigits(value))) {
        return "--ticks: " + Quoted(value) + " is too large: at most " + std::to_string(kMaxTicks);
    }
    if (!ticks) {
        return "--ticks: " + Quoted(value) + " is not a whole number from 0 up";
    }
    choices.options.ticks = *ticks;
    choices.ticksGiven = true;
    return std::nullopt;
}

std::optional<std::string> SizeOption(const options::Given& given, Choices& choices)
{
    std::string why;
    const std::optional<Size> size = ParseSize(*given.value, why);
    if (!size) {
        return "--size: " + why;
    }
    choices.options.size = *size;
    return std::nullopt;
}

std::optional<std::string> ResizeOption(const options::Given& given, Choices& choices)
{
    const std::string_view value = *given.value;
    std::vector<Resize>& resizes = choices.options.resizes;
    const std::size_t colon = value.find(':');
    // For "5:800x600" the colon is at 1, the tick is 5 and the size text is "800x600". A missing
    // colon is turned into a missing tick, so `colon + 1` below is reached only with a real
    // position; from npos it would wrap to 0.
    const std::optional<std::uint64_t> tick =
        colon == std::string::npos ? std::nullopt : WholeNumber(value.substr(0, colon));
    if (!tick) {
        return "--resize: " + Quoted(value) + " is not T:WxH with a tick T";
    }
    std::string why;
    const std::optional<Size> size = ParseSize(value.substr(colon + 1), why);
    if (!size) {
        return "--resize: " + why;
    }
    // Only the lower bound can be checked here: --ticks may come later on the command line, so
    // CheckTogether compares the tick with the run's length.
    if (*tick < 1) {
        return "--resize: " + Quoted(value) + ": the tick is from 1 up";
    }
    // Comparing with the last entry is enough, as each one was held to the same rule when it was
    // added. After tick 5, another 5 is refused and 6 is taken.
    if (!resizes.empty() && *tick <= resizes.back().tick) {
        return "--resize: " + Quoted(value) + ": tick " + std::to_string(*tick) +
               " does not come after the previous resize's tick " + std::to_string(resizes.back().tick);
    }
    resizes.push_back(Resize{*tick, *size});
    return std::nullopt;
}

std::optional<std::string> Every(const options::Given& given, Choices& choices)
{
    const std::optional<std::uint64_t> every = WholeNumberIn(*given.value, 1, kMaxEvery);
    if (!every) {
        return "--every: " + Quoted(*given.value) + " is not a whole number from 1 to " + std::to_string(kMaxEvery);
    }
    choices.options.every = static_cast<std::uint32_t>(*every);
    choices.everyGiven = true;
    return std::nullopt;
}

// The member pointer is a template argument, so each path option gets a plain function of the
// handlers' shape from this one body.
template <std::string Options::*path>
std::optional<std::string> File(const options::Given& given, Choices& choices)
{
    // An empty path in Options means that the output was not asked for, so an empty name would
    // silently drop it.
    if (given.value->empty()) {
        return std::string(given.name) + ": the file name is empty";
    }
    choices.options.*path = *given.value;
    return std::nullopt;
}

template <class Asked>
std::optional<std::string> Ask(const options::Given& /*given*/, Choices& choices)
{
    choices.asked = Asked{};
    return std::nullopt;
}

// The array's size is written out: raise it with each new row, as a count left too high would add
// an empty row at the end.
constexpr std::array<options::Row<Choices>, 9> kOptions{{
    {{.name = "--ticks", .value = "a value"}, Ticks},
    {{.name = "--size", .value = "a value"}, SizeOption},
    {{.name = "--resize", .value = "a value", .repeatable = true}, ResizeOption},
    {{.name = "--state", .value = "a value"}, File<&Options::statePath>},
    {{.name = "--png", .value = "a value"}, File<&Options::pngPath>},
    {{.name = "--gif", .value = "a value"}, File<&Options::gifPath>},
    {{.name = "--every", .value = "a value"}, Every},
    {{.name = "--help", .aliases = {"-h"}}, Ask<Help>, true},
    {{.name = "--version"}, Ask<Version>, true},
}};

std::string Say(const options::Fault& fault)
{
    using Kind = options::Fault::Kind;
    switch (fault.kind) {
    case Kind::UnknownOption:
        return Quoted(fault.name) + ": unknown option";
    case Kind::UnexpectedArgument:
        return Quoted(fault.word) + ": unexpected argument; every value follows its option";
    case Kind::GivenTwice:
        return fault.name + ": given more than once";
    case Kind::TakesNoValue:
        return Quoted(fault.word) + ": takes no value";
    case Kind::NeedsValue:
        return fault.name + ": needs a value";
    case Kind::NotAlone:
        return Quoted(fault.word) + ": not with " + Quoted(fault.other);
    }
    // Reached only by a value outside the cases above; without a default, a compiler can warn of a
    // kind that is not handled.
    return Quoted(fault.word);
}

// What is wrong with the options taken together; nullopt when nothing is.
std::optional<std::string> CheckTogether(const Choices& choices)
{
    const Options& options = choices.options;
    if (!choices.ticksGiven) {
        return "--ticks: missing; it is required";
    }
    // Ticks are strictly increasing, so the last resize stands for all of them. With --ticks 10, a
    // resize at 10 passes and one at 11 fails.
    if (!options.resizes.empty() && options.resizes.back().tick > options.ticks) {
        return "--resize: tick " + std::to_string(options.resizes.back().tick) + " comes after the last tick, " +
               std::to_string(options.ticks);
    }
    if (options.statePath.empty() && options.pngPath.empty() && options.gifPath.empty()) {
        return "no output: give at least one of --state, --png, --gif";
    }
    if (choices.everyGiven && options.gifPath.empty()) {
        return "--every: only goes with --gif";
    }
    // The first frame comes after tick `every`: 10 ticks with --every 10 give one frame, 9 give
    // none. As `every` defaults to 1, --gif with --ticks 0 is refused too.
    if (!options.gifPath.empty() && options.ticks < options.every) {
        return "--gif: no frame to write: --ticks " + std::to_string(options.ticks) + " is less than --every " +
               std::to_string(options.every);
    }
    return std::nullopt;
}

}  // namespace

ParseResult Parse(const std::vector<std::string>& arguments)
{
    Choices choices;
    if (const std::optional<std::string> wrong = options::Read(arguments, kOptions, {}, Say, choices)) {
        return Error{*wrong};
    }
    // Must come before CheckTogether, which would answer a lone --help with the missing --ticks.
    if (choices.asked) {
        return *choices.asked;
    }
    if (const std::optional<std::string> wrong = CheckTogether(choices)) {
        return Error{*wrong};
    }
    return choices.options;
}

std::optional<std::string> SharedOutput(const Options& options)
{
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--state", &options.statePath}, {"--png", &options.pngPath}, {"--gif", &options.gifPath}};
    // Visits the pairs state-png, state-gif and png-gif. The message starts with the later option
    // in this order, whatever the order on the command line.
    for (std::size_t a = 0; a < 3; ++a) {
        for (std::size_t b = a + 1; b < 3; ++b) {
            const std::string& earlier = *outputs[a].second;
            const std::string& later = *outputs[b].second;
            // Outputs not asked for are empty and would otherwise match each other.
            if (earlier.empty() || later.empty()) {
                continue;
            }
            if (earlier == later) {
                return std::string(outputs[b].first) + ": " + Quoted(later) + " is also the " + outputs[a].first +
                       " file";
            }
            // Catches different spellings, such as "a.png" and "./a.png", or "-" and
            // "/dev/stdout". This looks at the file system, so the answer holds for the links and
            // files as they are at the call.
            if (SameFile(earlier, later)) {
                return std::string(outputs[b].first) + ": " + Quoted(later) + " is the same file as the " +
                       outputs[a].first + " file";
            }
        }
    }
    return std::nullopt;
}

}  // namespace replay
