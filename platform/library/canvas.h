// Colours, the pen and the canvas that a form draws its client area with.
//
// Coordinates are pixels from the top-left corner of the client area, x to
// the right and y downwards. A colour is red + 256 * green + 65536 * blue,
// the Windows layout with red in the lowest byte.
#pragma once

#include <cstdint>

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
// A system colour: the theme's window text. The high byte marks it as one.
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008u);

// The colour of three components, each first cut to its low 8 bits.
constexpr TColor RGBToColor(std::int32_t red, std::int32_t green, std::int32_t blue)
{
    return static_cast<TColor>((static_cast<std::uint32_t>(red) & 0xFFu) |
                               ((static_cast<std::uint32_t>(green) & 0xFFu) << 8) |
                               ((static_cast<std::uint32_t>(blue) & 0xFFu) << 16));
}

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

// What the canvas draws lines with. Setting a property takes effect at the
// next line drawn.
class TPen {
public:
    std::int32_t Width = 1;
    TColor Color = clBlack;
};

namespace platform {
// The backend's drawing target behind a canvas (see backend.h).
struct CanvasTarget;
}  // namespace platform

class TCanvas {
public:
    explicit TCanvas(platform::CanvasTarget& target) : target_(target) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Moves the pen without drawing.
    void MoveTo(std::int32_t X, std::int32_t Y);
    // Draws a line from the pen's position to (X, Y) with the pen's width
    // and colour, and leaves the pen there. A zero-length line draws the
    // dot of a pen of that width: exactly the square of pixels with x from
    // X - (Width - 1) / 2 to X + Width / 2, and y likewise.
    void LineTo(std::int32_t X, std::int32_t Y);

    TPen* const Pen = &pen_;
    TPoint PenPos;

private:
    TPen pen_;
    platform::CanvasTarget& target_;
};
