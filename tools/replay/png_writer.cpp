// The PNG of the canvas (png_writer.h).
#include "png_writer.h"

#include <png.h>

#include <cerrno>
#include <vector>

namespace replay {

namespace {

// libpng's own reports would print a line of their own beside the tool's,
// which names the file and the system's reason: errors only jump back to
// Encode(), and warnings say nothing.
[[noreturn]] void JumpBackToEncode(png_structp png, png_const_charp /*message*/)
{
    png_longjmp(png, 1);
}

void SayNothing(png_structp /*png*/, png_const_charp /*message*/) {}

// libpng reports errors by longjmp: everything that must be cleaned up is
// set up before setjmp, and nothing with a destructor lives between it and
// the writes.
bool Encode(std::FILE* stream, std::int32_t width, std::int32_t height, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBackToEncode, SayNothing);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, stream);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void WritePng(OutputFile& file, const platform::PixelSurface& surface)
{
    const std::int32_t width = surface.Width();
    const std::int32_t height = surface.Height();
    std::vector<png_byte> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    const std::uint32_t* pixel = surface.Pixels();
    png_byte* out = rgb.data();
    for (std::int32_t y = 0; y < height; ++y) {
        rows[static_cast<std::size_t>(y)] = out;
        for (std::int32_t x = 0; x < width; ++x, ++pixel) {
            // Red is the pixel's low byte, then green, then blue.
            *out++ = static_cast<png_byte>(*pixel & 0xFFu);
            *out++ = static_cast<png_byte>((*pixel >> 8) & 0xFFu);
            *out++ = static_cast<png_byte>((*pixel >> 16) & 0xFFu);
        }
    }
    errno = 0;
    if (!Encode(file.Stream(), width, height, rows)) {
        file.Fail(errno != 0 ? errno : EIO);
    }
}

}  // namespace replay
