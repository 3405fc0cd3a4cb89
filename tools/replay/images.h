// The pictures a run writes beside its particle table: a PNG of the last
// tick and a GIF of the run. CMake picks the implementation: the builds
// with PNG and GIF libraries write them, the others refuse to be asked.
#pragma once

#include "options.h"
#include "output_file.h"
#include "pixels/pixel_surface.h"

#include <cstdint>
#include <memory>

namespace replay {

// The option that asks this build for a picture it cannot write, or
// nullptr when it can write everything asked.
const char* UnwritableImage(const Options& options);

class Images {
public:
    // Opens the --png and --gif outputs that `options` names. Throws
    // WriteError.
    explicit Images(const Options& options);
    ~Images();
    Images(const Images&) = delete;
    Images& operator=(const Images&) = delete;

    // After each tick: a GIF frame on every K-th.
    void AfterTick(std::uint64_t tick, const platform::PixelSurface& surface);
    // After the last tick: the PNG, and the GIF's end. Throws WriteError.
    void Write(const platform::PixelSurface& surface);
    // As OutputFile's, for each output.
    void Finish();
    void Place();

private:
    struct Outputs;
    std::unique_ptr<Outputs> outputs_;
};

}  // namespace replay
