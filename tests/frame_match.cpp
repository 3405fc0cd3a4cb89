// A real window's pixels against the animation stepped here (frame_match.h).
#include "frame_match.h"

#include "animation_run.h"
#include "backends/headless/headless.h"
#include "main.h"
#include "pixels/pixel_surface.h"
#include "pixels/shrunk_view.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace framematch {

namespace {

// Pixels of `capture` that differ from `drawn`, a picture `stride` pixels
// wide in TColor's layout (red lowest), as the headless surface keeps it,
// shown at `scale` 120ths.
long Differences(const Capture& capture, const std::uint32_t* drawn, std::size_t stride, int scale = 120,
                 long most = std::numeric_limits<long>::max())
{
    long differ = 0;
    // The limit is tested between rows only, so the row that passes `most` is still counted to its
    // end and the result can exceed `most`. A capture of no rows gives 0.
    for (int y = 0; y < capture.height && differ <= most; ++y) {
        // Integer division maps a capture row to the form's row under it: at scale 240, rows 4 and
        // 5 both read row 2 (5 * 120 / 240).
        const auto row = static_cast<std::size_t>(y * 120 / scale);
        for (int x = 0; x < capture.width; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(capture.width) + static_cast<std::size_t>(x);
            const std::uint32_t pixel = drawn[row * stride + static_cast<std::size_t>(x * 120 / scale)];
            // The swap puts red highest, as the capture has it, and the mask drops the top byte,
            // so that only colour is compared.
            differ += (platform::SwapRedAndBlue(pixel) & 0xFFFFFFu) != capture.pixels[at];
        }
    }
    return differ;
}

}  // namespace

// Each call runs the animation from Start to Stop and reaches its form through the global Form1,
// so searches must follow one another, never overlap.
std::optional<int> MatchingTick(const Capture& capture, int outerWidth, int outerHeight, int most, long* closest,
                                Shown shown, int scale)
{
    long fewest = std::numeric_limits<long>::max();
    std::optional<int> found;
    animation::Start();
    platform::headless::Resize(Form1->WindowHandle(), outerWidth, outerHeight);
    platform::PixelSurface& surface = platform::headless::Surface(Form1->WindowHandle());
    // The last column and row, scaled back, must lie on the surface, or Differences would read
    // past it: at scale 240 a width of 1440 needs column 719. An unscaled capture that is empty or
    // does not fit is never compared, and `fewest` keeps its maximum.
    const bool fits = capture.width > 0 && capture.height > 0 && (capture.width - 1) * 120 / scale < surface.Width() &&
                      (capture.height - 1) * 120 / scale < surface.Height();
    // The preview's picture, shrunk again from what each tick changed.
    platform::ShrunkView view;
    view.Resize(surface.Width(), surface.Height(), capture.width, capture.height);
    // A negative side counts as 0 here, since its conversion to size_t would ask for an enormous
    // buffer.
    std::vector<std::uint32_t> shrunk(static_cast<std::size_t>(std::max(capture.width, 0)) *
                                      static_cast<std::size_t>(std::max(capture.height, 0)));
    std::vector<platform::PixelRect> written;
    for (int tick = 1; tick <= most && !found; ++tick) {
        animation::Step();
        long differ = std::numeric_limits<long>::max();
        if (shown == Shown::Shrunk) {
            view.Shrink(surface, shrunk.data(), written);
            written.clear();
            differ = Differences(capture, shrunk.data(), static_cast<std::size_t>(capture.width));
        } else if (fits) {
            // Counted no further than the closest yet: only a match counts.
            differ = Differences(capture, surface.Pixels(), static_cast<std::size_t>(surface.Width()), scale, fewest);
        }
        // A count that was cut short is already above `fewest`, so the minimum ignores it.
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

std::optional<int> MatchingTickAfterResize(const Capture& capture, const Resized& resized, int most, int scale)
{
    std::optional<int> found;
    // Each candidate tick for the resize replays the animation from its start, since the frames
    // after a resize depend on when it came.
    for (int at = resized.from; at <= resized.to && !found; ++at) {
        animation::Start();
        platform::headless::Resize(Form1->WindowHandle(), resized.width, resized.height);
        for (int tick = 1; tick <= at; ++tick) {
            animation::Step();
        }
        platform::headless::Resize(Form1->WindowHandle(), resized.thenWidth, resized.thenHeight);
        const platform::PixelSurface& surface = platform::headless::Surface(Form1->WindowHandle());
        const bool fits = capture.width > 0 && capture.height > 0 &&
                          (capture.width - 1) * 120 / scale < surface.Width() &&
                          (capture.height - 1) * 120 / scale < surface.Height();
        // Ticks are numbered from the start, not from the resize: with `at` 3, the first frame
        // compared is tick 4. When `at` reaches `most`, nothing is compared.
        for (int tick = at + 1; tick <= most && fits && !found; ++tick) {
            animation::Step();
            // Up to the first pixel that differs: many frames are tried.
            if (Differences(capture, surface.Pixels(), static_cast<std::size_t>(surface.Width()), scale, 0) == 0) {
                found = tick;
            }
        }
        animation::Stop();
    }
    return found;
}

// Every try takes a new capture and searches again from tick 1. `closest` is written only when all
// tries fail; a match returns before that.
std::optional<int> CaptureUntilMatched(const std::function<Capture()>& take, int outerWidth, int outerHeight, int most,
                                       int tries, long* closest, Shown shown, int scale)
{
    long fewest = std::numeric_limits<long>::max();
    for (int attempt = 0; attempt < tries; ++attempt) {
        long differ = 0;
        if (const std::optional<int> tick =
                MatchingTick(take(), outerWidth, outerHeight, most, &differ, shown, scale)) {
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
