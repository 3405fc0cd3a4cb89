// particules-replay: the animation's own creation and tick passes on the
// headless backend, for a number of ticks and a history of window sizes,
// written out as a particle table, a PNG and an animated GIF.
//
// Exit status: 0 done, 1 a file could not be written, 2 bad command line.
//
// Built for WebAssembly there is no PNG or GIF library, and the tool writes
// the particle table only.
#include "application.h"
#include "atomic_file.h"
#include "headless/headless.h"
#include "main.h"
#include "options.h"
#include "random.h"
#include "state_table.h"

#if PARTICULES_REPLAY_IMAGES
#include "gif_writer.h"
#include "png_writer.h"
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

int Replay(const replay::Options& options)
{
    // Every output is opened first, so that a path that cannot be written
    // is reported before the run, not after it.
    std::optional<replay::AtomicFile> state;
    std::optional<replay::AtomicFile> png;
    std::optional<replay::AtomicFile> gif;
    if (!options.statePath.empty()) {
        state.emplace(options.statePath);
    }
#if PARTICULES_REPLAY_IMAGES
    if (!options.pngPath.empty()) {
        png.emplace(options.pngPath);
    }
    std::unique_ptr<replay::GifWriter> frames;
    if (!options.gifPath.empty()) {
        gif.emplace(options.gifPath);
        replay::Size screen = options.size;
        for (const replay::Resize& resize : options.resizes) {
            screen.width = std::max(screen.width, resize.size.width);
            screen.height = std::max(screen.height, resize.size.height);
        }
        frames = std::make_unique<replay::GifWriter>(*gif, screen.width, screen.height,
                                                     static_cast<std::uint16_t>(options.every * 5));
    }
#endif

    RandSeed = 0;
    Application->CreateForm(Form1);
    platform::headless::Resize(*Form1, options.size.width, options.size.height);
    auto resize = options.resizes.begin();
    for (std::uint64_t tick = 1; tick <= options.ticks; ++tick) {
        if (resize != options.resizes.end() && resize->tick == tick) {
            platform::headless::Resize(*Form1, resize->size.width, resize->size.height);
            ++resize;
        }
        platform::headless::Tick();
#if PARTICULES_REPLAY_IMAGES
        if (frames && tick % options.every == 0) {
            frames->AddFrame(platform::headless::Surface(*Form1));
        }
#endif
    }

    if (state) {
        const std::string table = replay::StateTable();
        errno = 0;
        if (std::fwrite(table.data(), 1, table.size(), state->Stream()) != table.size()) {
            state->Fail(errno != 0 ? errno : EIO);
        }
    }
#if PARTICULES_REPLAY_IMAGES
    if (png) {
        replay::WritePng(*png, platform::headless::Surface(*Form1));
    }
    if (frames) {
        frames->Finish();
    }
#endif
    for (std::optional<replay::AtomicFile>* file : {&state, &png, &gif}) {
        if (file->has_value()) {
            (*file)->Commit();
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const replay::ParseResult parsed = replay::Parse(arguments);
    if (std::holds_alternative<replay::Help>(parsed)) {
        std::fputs(replay::Usage(), stdout);
        return 0;
    }
    if (const auto* error = std::get_if<replay::Error>(&parsed)) {
        std::fprintf(stderr, "%s: %s\n", replay::kProgram, error->message.c_str());
        return 2;
    }
    // Neither help nor an error: the options.
    const replay::Options& options = *std::get_if<replay::Options>(&parsed);
    if (!PARTICULES_REPLAY_IMAGES && (!options.pngPath.empty() || !options.gifPath.empty())) {
        std::fprintf(stderr, "%s: %s: this build writes no images, only --state (the native build writes them)\n",
                     replay::kProgram, options.pngPath.empty() ? "--gif" : "--png");
        return 2;
    }
#if defined(__cpp_exceptions)
    try {
        return Replay(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", replay::kProgram, error.what());
        return 1;
    }
#else
    // A write error ends the program inside AtomicFile, with status 1.
    return Replay(options);
#endif
}
