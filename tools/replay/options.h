// The command line of particules-replay, parsed and checked in full before
// anything is computed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace replay {

inline constexpr char kProgram[] = "particules-replay";

struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct Resize {
    std::uint64_t tick = 0;  // the size changes just before this tick
    Size size;
};

struct Options {
    std::uint64_t ticks = 0;
    Size size{696, 480};
    std::vector<Resize> resizes;  // ticks strictly increasing, each 1 to `ticks`
    std::string statePath;        // empty: not asked for
    std::string pngPath;
    std::string gifPath;
    std::uint32_t every = 1;  // a GIF frame after every `every` ticks
};

inline constexpr std::int32_t kMaxSide = 8192;
// A billion ticks: 579 days of the window's clock, and more than two days
// of replay at its usual rate.
inline constexpr std::uint64_t kMaxTicks = 1'000'000'000;
// A GIF frame shows for every * 5 centiseconds, held in 16 bits.
inline constexpr std::uint32_t kMaxEvery = 13107;

struct Help {};
struct Version {};

// What went wrong, naming the option: "--ticks: 'x' is not a whole number".
struct Error {
    std::string message;
};

using ParseResult = std::variant<Options, Help, Version, Error>;

// `arguments` excludes the program's name.
ParseResult Parse(const std::vector<std::string>& arguments);

// Where two of the outputs that Parse gave are one file, however each is
// spelled, the line that says so: "--png: 'a.png' is also the --state
// file"; nullopt when each is a file of its own.
std::optional<std::string> SharedOutput(const Options& options);

// The usage, with a line for each option.
const char* Usage();

}  // namespace replay
