// The build without PNG and GIF libraries (WebAssembly): it writes the
// particle table only.
#include "images.h"

namespace replay {

struct Images::Outputs {};

const char* UnwritableImage(const Options& options)
{
    if (!options.pngPath.empty()) {
        return "--png";
    }
    return options.gifPath.empty() ? nullptr : "--gif";
}

Images::Images(const Options& /*options*/) {}

Images::~Images() = default;

void Images::AfterTick(std::uint64_t /*tick*/, const platform::PixelSurface& /*surface*/) {}

void Images::Write(const platform::PixelSurface& /*surface*/) {}

void Images::Finish() {}

void Images::Place() {}

}  // namespace replay
