// particules-replay's images, decoded as any reader decodes them: the PNG
// pixel for pixel, the GIF's frames, delays and loop.
#include "gif_writer.h"
#include "output_file.h"
#include "replay_fixture.h"
#include "scratch.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the tool to make images, then decodes them with libpng and giflib and checks sizes, pixels,
// frame count, delay and loop extension. ReadPng() turns a PNG into tightly packed RGB bytes,
// which the pixel test indexes by hand. The last test leaves the tool aside and drives OutputFile
// and GifWriter in this process against a device that refuses writes.
struct Image {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<png_byte> rgb;
};

Image ReadPng(const fs::path& path)
{
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    EXPECT_NE(png_image_begin_read_from_file(&png, path.c_str()), 0);
    png.format = PNG_FORMAT_RGB;
    image.width = png.width;
    image.height = png.height;
    // PNG_IMAGE_SIZE works from the format and the dimensions, so the format has to be set first.
    // At 696 x 480 in RGB it gives 1002240 bytes.
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    EXPECT_NE(png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr), 0);
    return image;
}

}  // namespace

TEST_F(Replay, ThePngHoldsTheCanvasPixelForPixel)
{
    ASSERT_EQ(Run({"--ticks", "22", "--png", File("canvas.png").string()}), 0) << err_;
    const Image image = ReadPng(File("canvas.png"));
    ASSERT_EQ(image.width, 696u);
    ASSERT_EQ(image.height, 480u);
    // Rows are packed without padding, three bytes to a pixel: the blue of (241, 387) is byte (387
    // * 696 + 241) * 3 + 2 = 808781.
    const auto at = [&](png_uint_32 x, png_uint_32 y, png_uint_32 c) {
        return image.rgb[(y * image.width + x) * 3 + c];
    };
    // Fountain particle 0's dot: 2 x 2 at pixel (241, 387), blue 180.
    for (png_uint_32 y = 387; y <= 388; ++y) {
        for (png_uint_32 x = 241; x <= 242; ++x) {
            EXPECT_EQ(at(x, y, 0), 0);
            EXPECT_EQ(at(x, y, 1), 0);
            EXPECT_EQ(at(x, y, 2), 180);
        }
    }
    EXPECT_EQ(at(0, 0, 2), 0);

    ASSERT_EQ(Run({"--ticks", "3", "--size", "300x200", "--png", File("small.png").string()}), 0) << err_;
    const Image small = ReadPng(File("small.png"));
    EXPECT_EQ(small.width, 300u);
    EXPECT_EQ(small.height, 200u);
}

TEST_F(Replay, TheGifHasAFrameEveryKTicksShownForKTimes50MsAndLoops)
{
    ASSERT_EQ(Run({"--ticks", "30", "--every", "3", "--resize", "10:800x500", "--gif", File("a.gif").string()}), 0)
        << err_;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(File("a.gif").c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, 800);
    EXPECT_EQ(gif->SHeight, 500);
    // 30 ticks at one frame every 3 make 10 frames. The resize before tick 10 falls after frame 0
    // (tick 3) and before frame 9 (tick 30), hence the two widths below.
    ASSERT_EQ(gif->ImageCount, 10);
    EXPECT_EQ(gif->SavedImages[0].ImageDesc.Width, 696);
    EXPECT_EQ(gif->SavedImages[9].ImageDesc.Width, 800);
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, 5, &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, 15);
    const GifColorType black = gif->SColorMap->Colors[0];
    EXPECT_EQ(black.Red + black.Green + black.Blue, 0);
    bool loops = false;
    // The loop extension comes before the first frame, which owns it.
    const SavedImage& first = gif->SavedImages[0];
    for (int i = 0; i < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = first.ExtensionBlocks[i];
        loops = loops || (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0);
    }
    EXPECT_TRUE(loops);
    DGifCloseFile(gif, &error);
}

TEST_F(Replay, AGifThatFailsAsItStartsReportsTheFileAndHoldsNothing)
{
    // Run under LeakSanitizer, this also shows that the half-made GIF is
    // freed.
    // A device that is always full fails the header's first write.
    replay::OutputFile file("/dev/full");
    // Without a buffer the header's bytes reach the device at once, so the failure comes while the
    // GifWriter is being built and not at a later flush.
    ASSERT_EQ(std::setvbuf(file.Stream(), nullptr, _IONBF, 0), 0);
    EXPECT_THROW(replay::GifWriter(file, 10, 10, 5), replay::WriteError);
}
