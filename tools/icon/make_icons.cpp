// Writes the application's icon files into a folder: particules.ico for
// the Windows resource (16, 32 and 48 pixels as bitmaps, 256 as PNG),
// particules-N.png for the desktop theme's sizes, and particules.svg, the
// same shapes as a scalable drawing, for HiDPI docks and the page. The committed copies in
// app/icons come from this program; a test checks that they still do.
// Usage: make-icons FOLDER
#include "icon.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Encodes one rendered size as PNG in memory. RenderIcon's pixels hold alpha in the top byte, then
// red, green and blue, so each is taken apart into the R, G, B, A byte order that PNG_FORMAT_RGBA
// expects: 0xFF102030 becomes 10 20 30 FF.
std::vector<std::uint8_t> Png(int size)
{
    const std::vector<std::uint32_t> argb = RenderIcon(size);
    std::vector<std::uint8_t> rgba;
    for (std::uint32_t p : argb) {
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                 static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
    }
    // The struct must be zeroed and carry the version before libpng's simplified API accepts it.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t length = 0;
    std::vector<std::uint8_t> encoded;
    // With no buffer, this call only works out the encoded length. The second call then writes
    // into a buffer of that length, and the resize after it keeps just the bytes written. The row
    // stride of 0 means that rows are packed without gaps.
    if (png_image_write_to_memory(&image, nullptr, &length, 0, rgba.data(), 0, nullptr) != 0) {
        encoded.resize(length);
        if (png_image_write_to_memory(&image, encoded.data(), &length, 0, rgba.data(), 0, nullptr) != 0) {
            encoded.resize(length);
            return encoded;
        }
    }
    throw std::runtime_error("cannot encode the " + std::to_string(size) + "-pixel icon as PNG: " + image.message);
}

// Appends the low 16 bits, least significant byte first, as the ICO and bitmap formats need on
// whatever machine this runs: 0x0102 gives 02 01. Higher bits are dropped, which Put32 relies on
// for its second half.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

// A 32-bit icon bitmap: the header, the colours bottom-up, and the mask.
std::vector<std::uint8_t> Bitmap(int size)
{
    const std::vector<std::uint32_t> argb = RenderIcon(size);
    const auto side = static_cast<std::uint32_t>(size);
    std::vector<std::uint8_t> out;
    // The header's own length. The four fields up to the bit depth take 16 bytes with this one,
    // and the six zero fields after them bring it to 40.
    Put32(out, 40);
    Put32(out, side);
    Put32(out, side * 2);  // colours and mask together
    Put16(out, 1);
    Put16(out, 32);
    for (int i = 0; i < 6; ++i) {
        Put32(out, 0);
    }
    // Bitmap rows run from the bottom of the picture to the top, so y counts down here and again
    // for the mask. Both parts have to use the same order or the mask would be upside down against
    // the colours.
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            Put32(out, argb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size)) +
                            static_cast<std::size_t>(x)]);  // B, G, R, A in memory
        }
    }
    // A mask row has one bit a pixel, padded to a multiple of four bytes: 16 and 32 pixels take 4
    // bytes, 48 pixels take 8.
    const int maskRow = ((size + 31) / 32) * 4;
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(maskRow), 0);
        for (int x = 0; x < size; ++x) {
            if ((argb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size)) + static_cast<std::size_t>(x)] >>
                 24) == 0) {
                // A set bit marks a fully transparent pixel, and the leftmost pixel is the highest
                // bit of its byte. Pixel 10, for example, sets 0x20 in byte 1. Partly transparent
                // pixels stay clear, since their alpha is in the colours.
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Lays out the container: a 6-byte header, a 16-byte directory entry for each image, then the
// image data in the same order. The images are made first because each entry needs its image's
// length and position.
std::vector<std::uint8_t> Ico()
{
    const int sizes[] = {16, 32, 48, 256};
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : sizes) {
        images.push_back(size == 256 ? Png(size) : Bitmap(size));
    }
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(images.size()));
    // Where the first image starts, just past the directory: 6 + 16 * 4 = 70. The 16-pixel bitmap
    // takes 40 + 1024 + 64 = 1128 bytes, so the second image starts at 1198.
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // The directory has one byte for a side, and the format writes 256 as 0.
        const auto side = static_cast<std::uint8_t>(sizes[i] == 256 ? 0 : sizes[i]);
        out.insert(out.end(), {side, side, 0, 0});
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images) {
        out.insert(out.end(), image.begin(), image.end());
    }
    return out;
}

// A length in the drawing's 256 units, to a hundredth, with no trailing
// zeros, so that the file is the same wherever it is made.
std::string Units(double fraction)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", fraction * 256.0);
    std::string number = text;
    // The two decimals are always printed, so this stops at the point at the latest and leaves the
    // zeros of whole numbers alone: 0.5 gives "128.00", then "128.", then "128", and 0.1 gives
    // "25.6".
    while (number.back() == '0') {
        number.pop_back();
    }
    if (number.back() == '.') {
        number.pop_back();
    }
    return number;
}

// Rounds each channel to the nearest whole number after clamping it to 0 to 255. The clamp keeps
// every channel at two hex digits, so the text fits its 8 bytes with the terminating zero.
std::string Hex(const IconColour& colour)
{
    const auto channel = [](double value) { return static_cast<unsigned>(std::lround(std::clamp(value, 0.0, 255.0))); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(colour.r), channel(colour.g), channel(colour.b));
    return text;
}

// The icon's shapes, painted in the same order as RenderIcon paints them,
// inside the tile.
std::vector<std::uint8_t> Svg()
{
    const IconDrawing& icon = TheIcon();
    const std::string corner = Units(icon.tileCornerRadius);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
        "  <clipPath id=\"tile\"><rect width=\"256\" height=\"256\" rx=\"" +
        corner + "\" ry=\"" + corner +
        "\"/></clipPath>\n"
        "  <g clip-path=\"url(#tile)\">\n"
        "    <rect width=\"256\" height=\"256\" fill=\"#000000\"/>\n";
    // The cone is a trapezium symmetrical about coneX, its corners listed round the outline from
    // the top left. Another order would make the sides cross.
    svg += "    <polygon points=\"" + Units(icon.coneX - icon.coneTopHalf) + "," + Units(icon.coneTop) + " " +
           Units(icon.coneX + icon.coneTopHalf) + "," + Units(icon.coneTop) + " " +
           Units(icon.coneX + icon.coneBottomHalf) + "," + Units(icon.coneBottom) + " " +
           Units(icon.coneX - icon.coneBottomHalf) + "," + Units(icon.coneBottom) + "\" fill=\"" + Hex(icon.cone) +
           "\"/>\n";
    // Later SVG elements cover earlier ones, so the order of the discs matters, and they all lie
    // over the cone.
    for (const IconDisc& disc : icon.discs) {
        svg += "    <circle cx=\"" + Units(disc.x) + "\" cy=\"" + Units(disc.y) + "\" r=\"" + Units(disc.radius) +
               "\" fill=\"" + Hex(disc.colour) + "\"/>\n";
    }
    svg += "  </g>\n</svg>\n";
    return {svg.begin(), svg.end()};
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the test below also catches a write that fails
    // only then, for instance on a full disk. A file that could not be opened fails the same test.
    out.close();
    if (!out) {
        std::fprintf(stderr, "make-icons: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    try {
        bool ok = Write(folder + "/particules.ico", Ico());
        // Write stands before "&& ok" so that it runs even after an earlier failure: each
        // unwritable file is reported, and the exit status is still 1. An exception from encoding,
        // in contrast, ends the run at once.
        ok = Write(folder + "/particules.svg", Svg()) && ok;
        for (int size : {16, 32, 48, 64, 128, 256}) {
            ok = Write(folder + "/particules-" + std::to_string(size) + ".png", Png(size)) && ok;
        }
        return ok ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-icons: %s\n", error.what());
        return 1;
    }
}
