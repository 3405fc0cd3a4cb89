// particules-replay: the animation's own creation and tick passes on the
// headless backend, for a number of ticks and a history of window sizes,
// written out as a particle table, a PNG and an animated GIF.
//
// Exit status: 0 done, 1 a file could not be written, 2 bad command line.
//
// Built for WebAssembly there is no PNG or GIF library, and the tool writes
// the particle table only.
#include "animation_run.h"
#include "backends/headless/headless.h"
#include "images.h"
#include "library/application.h"
#include "link_target.h"
#include "main.h"
#include "options.h"
#include "output_file.h"
#include "progress.h"
#include "quoted.h"
#include "random.h"
#include "standard_output.h"
#include "state_table.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

int Replay(const replay::Options& options)
{
    // Every output is checked and opened first, so that a path that cannot
    // be written is reported before the run, not after it.
    std::optional<replay::OutputFile> state;
    if (!options.statePath.empty()) {
        state.emplace(options.statePath);
    }
    replay::Images images(options);

    animation::Start();
    platform::headless::Resize(Form1->WindowHandle(), options.size.width, options.size.height);
    auto resize = options.resizes.begin();
    replay::Progress progress(options.ticks);
    for (std::uint64_t tick = 1; tick <= options.ticks; ++tick) {
        if (resize != options.resizes.end() && resize->tick == tick) {
            platform::headless::Resize(Form1->WindowHandle(), resize->size.width, resize->size.height);
            ++resize;
        }
        animation::Step();
        images.AfterTick(tick, platform::headless::Surface(Form1->WindowHandle()));
        progress.Ticked(tick);
    }
    // The outputs may go to the terminal that shows the line.
    progress.Erase();

    if (state) {
        const std::string table = replay::StateTable();
        errno = 0;
        if (std::fwrite(table.data(), 1, table.size(), state->Stream()) != table.size()) {
            state->Fail(errno != 0 ? errno : EIO);
        }
    }
    images.Write(platform::headless::Surface(Form1->WindowHandle()));

    // Only once every output is whole does any file take its place.
    if (state) {
        state->Finish();
    }
    images.Finish();
    if (state) {
        state->Place();
    }
    images.Place();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const replay::ParseResult parsed = replay::Parse(arguments);
    if (std::holds_alternative<replay::Help>(parsed)) {
        return PrintAndFlush(replay::kProgram, replay::Usage());
    }
    if (std::holds_alternative<replay::Version>(parsed)) {
        return PrintAndFlush(replay::kProgram, "particules-replay " PARTICULES_VERSION "\n");
    }
    if (const auto* error = std::get_if<replay::Error>(&parsed)) {
        std::fprintf(stderr, "%s: %s (see --help)\n", replay::kProgram, error->message.c_str());
        return 2;
    }
    // Neither help nor an error: the options.
    const replay::Options& options = *std::get_if<replay::Options>(&parsed);
    if (const std::optional<std::string> shared = replay::SharedOutput(options)) {
        std::fprintf(stderr, "%s: %s (see --help)\n", replay::kProgram, shared->c_str());
        return 2;
    }
#if defined(__wasi__)
    // A WASI runtime hands the module the folders it may reach, and ".."
    // climbs out of them: that would fail only once the run is over.
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--state", &options.statePath}, {"--png", &options.pngPath}, {"--gif", &options.gifPath}};
    for (const auto& [option, path] : outputs) {
        if (*path == ".." || path->starts_with("../") || path->find("/../") != std::string::npos ||
            path->ends_with("/..")) {
            std::fprintf(stderr,
                         "%s: %s: %s climbs out with '..', which this build cannot (WASI reaches only the folders it "
                         "is given) (see --help)\n",
                         replay::kProgram, option, Quoted(*path).c_str());
            return 2;
        }
    }
#endif
    if (const char* option = replay::UnwritableImage(options)) {
        std::fprintf(stderr,
                     "%s: %s: this build writes no images, only --state (the native build writes them) (see --help)\n",
                     replay::kProgram, option);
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
    // A write error ends the program inside OutputFile, with status 1.
    return Replay(options);
#endif
}
