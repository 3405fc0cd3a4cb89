// The GIF of the run's frames (gif_writer.h).
#include "gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace replay {

namespace {

// The output callback given to EGifOpen, whose user pointer is the stdio stream. giflib compares
// the returned count with the length it asked for, so a short write surfaces as an error of the
// giflib call.
int WriteToStream(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* stream = static_cast<std::FILE*>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), stream));
}

}  // namespace

// Built once, on first use. Index 0 stays black from the zero initialisation.
const std::array<PaletteColour, 256>& Palette()
{
    static const std::array<PaletteColour, 256> palette = [] {
        std::array<PaletteColour, 256> colours{};
        for (int i = 1; i <= 127; ++i) {
            colours[static_cast<std::size_t>(i)] = PaletteColour{0, 0, static_cast<std::uint8_t>(2 * i)};
        }
        for (int i = 128; i <= 255; ++i) {
            // Spreads 128 entries over the reds from 2 to 254, rounding to the nearest: index 128
            // gives 318 / 128 = 2, and index 255 gives 32576 / 128 = 254.
            const int red = ((i - 127) * 254 + 64) / 128;
            colours[static_cast<std::size_t>(i)] = PaletteColour{static_cast<std::uint8_t>(red), 0, 0};
        }
        return colours;
    }();
    return palette;
}

// The top byte is ignored, and only exact black maps to 0; the clamps keep the faintest other
// colour at 1 or 128 at least. A pixel counts as blue only when blue exceeds both other
// components, so greys and greens fall among the reds by their brighter component.
std::uint8_t PaletteIndex(std::uint32_t pixel)
{
    if ((pixel & 0xFFFFFFu) == 0) {
        return 0;
    }
    const int red = static_cast<int>(pixel & 0xFFu);
    const int green = static_cast<int>((pixel >> 8) & 0xFFu);
    const int blue = static_cast<int>((pixel >> 16) & 0xFFu);
    if (blue > std::max(red, green)) {
        return static_cast<std::uint8_t>(std::clamp((blue + 1) / 2, 1, 127));
    }
    const int level = std::max(red, green);
    // Reverses the palette's red formula: level 200 gives 25727 / 254 = 101, so index 228, whose
    // red is 200. Level 255 would give 129 and is held at 128, the last entry.
    return static_cast<std::uint8_t>(127 + std::clamp((level * 128 + 127) / 254, 1, 128));
}

GifWriter::GifWriter(OutputFile& file, std::int32_t width, std::int32_t height, std::uint16_t centiseconds)
    : file_(file), centiseconds_(centiseconds), line_(static_cast<std::size_t>(width))
{
    int error = 0;
    gif_.reset(EGifOpen(file.Stream(), WriteToStream, &error));
    if (gif_ == nullptr) {
        file_.Fail(ENOMEM);
    }
    GifColorType colours[256];
    for (std::size_t i = 0; i < 256; ++i) {
        colours[i] = GifColorType{Palette()[i].red, Palette()[i].green, Palette()[i].blue};
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    // Extensions need GIF89a, and the version is written with the screen descriptor, so it is
    // chosen before that.
    EGifSetGifVersion(gif_.get(), true);
    const bool described = map != nullptr && EGifPutScreenDesc(gif_.get(), width, height, 8, 0, map) == GIF_OK;
    // The screen descriptor keeps its own copy of the map, so this one is freed whether or not the
    // call succeeded.
    GifFreeMapObject(map);
    // The application extension that makes viewers loop for ever.
    const GifByteType loop[3] = {1, 0, 0};
    if (!described || EGifPutExtensionLeader(gif_.get(), APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_.get(), 11, "NETSCAPE2.0") != GIF_OK ||
        EGifPutExtensionBlock(gif_.get(), 3, loop) != GIF_OK || EGifPutExtensionTrailer(gif_.get()) != GIF_OK) {
        Fail();
    }
}

// Closing still writes to the stream, so the OutputFile has to outlive the GIF. Errors are dropped
// here, since a destructor has no way to report them.
void GifWriter::Closer::operator()(GifFileType* gif) const
{
    EGifCloseFile(gif, nullptr);
}

void GifWriter::AddFrame(const platform::PixelSurface& surface)
{
    GraphicsControlBlock control{};
    // Clears each frame before the next, so a smaller frame shows no remains of a larger one
    // around it.
    control.DisposalMode = DISPOSE_BACKGROUND;
    control.UserInputFlag = false;
    control.DelayTime = centiseconds_;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
    // A surface larger than the screen is cropped at the right and bottom, which also keeps the
    // row within line_.
    const std::int32_t width = std::min<std::int32_t>(surface.Width(), static_cast<std::int32_t>(line_.size()));
    const std::int32_t height = std::min<std::int32_t>(surface.Height(), gif_->SHeight);
    if (EGifPutExtension(gif_.get(), GRAPHICS_EXT_FUNC_CODE, length, extension) != GIF_OK ||
        EGifPutImageDesc(gif_.get(), 0, 0, width, height, false, nullptr) != GIF_OK) {
        Fail();
    }
    const std::uint32_t* pixels = surface.Pixels();
    for (std::int32_t y = 0; y < height; ++y) {
        // The step between rows is the surface's full width, not the cropped one.
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.Width());
        for (std::int32_t x = 0; x < width; ++x) {
            line_[static_cast<std::size_t>(x)] = PaletteIndex(row[x]);
        }
        if (EGifPutLine(gif_.get(), line_.data(), width) != GIF_OK) {
            Fail();
        }
    }
}

void GifWriter::Finish()
{
    int error = 0;
    // Ownership is released first, because the close call frees the handle and Closer must not
    // free it again. No frame can be added afterwards.
    if (EGifCloseFile(gif_.release(), &error) != GIF_OK) {
        Fail();
    }
}

// errno is used only when the stream itself is marked as failed, as it may otherwise be left from
// something unrelated.
void GifWriter::Fail()
{
    // giflib's own codes say little of the cause; the stream's error does.
    file_.Fail(std::ferror(file_.Stream()) != 0 && errno != 0 ? errno : EIO);
}

}  // namespace replay
