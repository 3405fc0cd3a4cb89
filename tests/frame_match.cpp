// A real window's pixels against the animation stepped here (frame_match.h).
#include "frame_match.h"

#include "animation_run.h"
#include "headless/headless.h"
#include "main.h"
#include "pixel_surface.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace framematch {

namespace {

// Pixels of `capture` that differ from the surface's top-left part.
long Differences(const Capture& capture, const platform::PixelSurface& surface)
{
    if (capture.width > surface.Width() || capture.height > surface.Height()) {
        return std::numeric_limits<long>::max();
    }
    long differ = 0;
    for (int y = 0; y < capture.height; ++y) {
        for (int x = 0; x < capture.width; ++x) {
            // The headless surface keeps TColor's layout, red lowest.
            const std::uint32_t drawn = platform::SwapRedAndBlue(surface.Pixel(x, y)) & 0xFFFFFFu;
            differ += drawn != capture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(capture.width) +
                                              static_cast<std::size_t>(x)];
        }
    }
    return differ;
}

}  // namespace

std::optional<int> MatchingTick(const Capture& capture, int outerWidth, int outerHeight, int most, long* closest)
{
    long fewest = std::numeric_limits<long>::max();
    std::optional<int> found;
    animation::Start();
    platform::headless::Resize(*Form1, outerWidth, outerHeight);
    for (int tick = 1; tick <= most && !found; ++tick) {
        animation::Step();
        const long differ = Differences(capture, platform::headless::Surface(*Form1));
        fewest = std::min(fewest, differ);
        if (differ == 0) {
            found = tick;
        }
    }
    animation::Stop();
    if (closest != nullptr) {
        *closest = fewest;
    }
    return found;
}

std::optional<int> CaptureUntilMatched(const std::function<Capture()>& take, int outerWidth, int outerHeight, int most,
                                       int tries, long* closest)
{
    long fewest = std::numeric_limits<long>::max();
    for (int attempt = 0; attempt < tries; ++attempt) {
        long differ = 0;
        if (const std::optional<int> tick = MatchingTick(take(), outerWidth, outerHeight, most, &differ)) {
            return tick;
        }
        fewest = std::min(fewest, differ);
    }
    if (closest != nullptr) {
        *closest = fewest;
    }
    return std::nullopt;
}

}  // namespace framematch
