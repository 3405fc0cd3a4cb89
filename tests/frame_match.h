// Whether what a real window shows is a frame of the animation, pixel for
// pixel: the animation is stepped in the test's own process on the headless
// backend, for a form of the window's outer size, and compared after every
// tick with a capture of the window's client area. A client area shows
// the top-left part of what the form draws (the rest is under its frame),
// so that part is what is compared; a screen saver's preview shows all of
// it shrunk to fit (shrunk_view.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace framematch {

enum class Shown : std::uint8_t { TopLeft, Shrunk };

// A capture of a client area: width x height pixels as 0xRRGGBB, row by
// row.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The first tick, from 1 to `most`, after which the form of outer size
// outerWidth x outerHeight (from its creation, never resized) has drawn
// exactly `capture`; nullopt when none has. `closest`, where given, is set
// to the fewest pixels that differed at any tick. At a `scale` (in 120ths)
// above 1, the capture is of a HiDPI screen, and each of its pixels must
// show the form's pixel under it scaled back: the form's pixels as blocks,
// scaled by nearest neighbour.
std::optional<int> MatchingTick(const Capture& capture, int outerWidth, int outerHeight, int most,
                                long* closest = nullptr, Shown shown = Shown::TopLeft, int scale = 120);

// A window resized once, as a desktop resizes it: created at width x
// height, and given the size `then` after some tick from `from` to `to`,
// which the test cannot know to the tick.
struct Resized {
    int width = 0;
    int height = 0;
    int thenWidth = 0;
    int thenHeight = 0;
    int from = 0;
    int to = 0;
};

// The first tick up to `most` after which the form, resized as `resized`
// says after one of its ticks, has drawn exactly `capture` (at `scale`, as
// MatchingTick has it); nullopt when none has at any tick of the resize.
std::optional<int> MatchingTickAfterResize(const Capture& capture, const Resized& resized, int most, int scale = 120);

// Takes captures with `take` until one matches a tick (a capture that
// falls while the window is being shown is half of one tick and half of
// the next), for up to `tries` captures; the tick, or nullopt.
std::optional<int> CaptureUntilMatched(const std::function<Capture()>& take, int outerWidth, int outerHeight, int most,
                                       int tries, long* closest = nullptr, Shown shown = Shown::TopLeft,
                                       int scale = 120);

}  // namespace framematch
