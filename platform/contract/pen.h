// The values that a canvas draws with, which the contract hands on to the
// backend's DrawLine(): colours, points and the pen.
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
