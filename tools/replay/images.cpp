// The run's images, PNG and GIF, from the canvas (images.h).
#include "images.h"

#include "gif_writer.h"
#include "png_writer.h"

#include <algorithm>
#include <optional>

namespace replay {

// Members are destroyed in reverse order, so the GIF writer goes before the file that it refers to
// and may still write to.
struct Images::Outputs {
    std::optional<OutputFile> png;
    std::optional<OutputFile> gif;
    std::optional<GifWriter> frames;
    std::uint32_t every = 1;
};

const char* UnwritableImage(const Options& /*options*/)
{
    return nullptr;
}

Images::Images(const Options& options) : outputs_(std::make_unique<Outputs>())
{
    if (!options.pngPath.empty()) {
        outputs_->png.emplace(options.pngPath);
    }
    if (!options.gifPath.empty()) {
        outputs_->gif.emplace(options.gifPath);
        // The screen holds the largest frame of the size history.
        Size screen = options.size;
        for (const Resize& resize : options.resizes) {
            // Width and height are taken separately: 800 x 300 and 400 x 600 need a screen of 800
            // x 600.
            screen.width = std::max(screen.width, resize.size.width);
            screen.height = std::max(screen.height, resize.size.height);
        }
        // Five centiseconds for each tick between frames, so every second tick gives 10. The
        // product has to fit 16 bits.
        outputs_->frames.emplace(*outputs_->gif, screen.width, screen.height,
                                 static_cast<std::uint16_t>(options.every * 5));
        outputs_->every = options.every;
    }
}

// Defined here because the unique_ptr needs the complete Outputs to delete it.
Images::~Images() = default;

void Images::AfterTick(std::uint64_t tick, const platform::PixelSurface& surface)
{
    // With an interval of 3, ticks 3, 6 and 9 become frames.
    if (outputs_->frames && tick % outputs_->every == 0) {
        outputs_->frames->AddFrame(surface);
    }
}

// Draws the PNG from the given surface and ends the GIF, so AfterTick must not follow.
void Images::Write(const platform::PixelSurface& surface)
{
    if (outputs_->png) {
        WritePng(*outputs_->png, surface);
    }
    if (outputs_->frames) {
        outputs_->frames->Finish();
    }
}

// Separate from Place, so both files can be finished before either is placed.
void Images::Finish()
{
    for (std::optional<OutputFile>* file : {&outputs_->png, &outputs_->gif}) {
        if (file->has_value()) {
            (*file)->Finish();
        }
    }
}

void Images::Place()
{
    for (std::optional<OutputFile>* file : {&outputs_->png, &outputs_->gif}) {
        if (file->has_value()) {
            (*file)->Place();
        }
    }
}

}  // namespace replay
