// The census of a window's dots (census.h).
#include "census.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Sorts each pixel of a capture into pure blue, pure red or neither, black counting as neither.
// Count takes the capture from the session and passes it to CountPixels, which needs no session.
bool IsBlue(std::uint32_t rgb)
{
    return rgb != 0 && (rgb & 0xFFFF00u) == 0;
}

bool IsRed(std::uint32_t rgb)
{
    return rgb != 0 && (rgb & 0x00FFFFu) == 0;
}

}  // namespace

Census Count(x11test::Session& session, x11test::XWindow window)
{
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> pixels = session.Capture(window, width, height);
    return CountPixels(pixels, width, height);
}

Census CountPixels(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    Census census;
    census.width = width;
    census.height = height;
    for (int y = 0; y < census.height; ++y) {
        for (int x = 0; x < census.width; ++x) {
            const std::uint32_t rgb = pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(census.width)) +
                                             static_cast<std::size_t>(x)];
            // The middle column of an odd width falls to the right: at width 5, columns 0 and 1
            // are left.
            const bool left = x < census.width / 2;
            if (IsBlue(rgb)) {
                (left ? census.blueLeft : census.blueRight) += 1;
                // Rows grow downwards, so the largest y is the lowest; without blue it stays -1.
                census.lowestBlue = std::max(census.lowestBlue, y);
            } else if (IsRed(rgb)) {
                (left ? census.redLeft : census.redRight) += 1;
            }
        }
    }
    return census;
}
