// libFuzzer target: particules-replay's command line. The input is split at
// NUL bytes into arguments; whatever they are, parsing must end in options
// that keep every rule, the help, or an error that names what was wrong.
#include "options.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size && arguments.size() <= 64; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    const replay::ParseResult result = replay::Parse(arguments);
    if (const auto* error = std::get_if<replay::Error>(&result)) {
        if (error->message.empty() || error->message.find('\n') != std::string::npos) {
            std::abort();
        }
    } else if (const auto* options = std::get_if<replay::Options>(&result)) {
        const auto sizeOk = [](const replay::Size& s) {
            return s.width >= 1 && s.height >= 1 && s.width <= replay::kMaxSide && s.height <= replay::kMaxSide;
        };
        if (!sizeOk(options->size) || options->every < 1 || options->every > replay::kMaxEvery) {
            std::abort();
        }
        if (options->statePath.empty() && options->pngPath.empty() && options->gifPath.empty()) {
            std::abort();
        }
        std::uint64_t previous = 0;
        for (const replay::Resize& resize : options->resizes) {
            if (!sizeOk(resize.size) || resize.tick <= previous || resize.tick > options->ticks) {
                std::abort();
            }
            previous = resize.tick;
        }
    }
    return 0;
}
