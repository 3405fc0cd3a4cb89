// The program's icon drawn from its description (icon.h): a fountain arc
// and a volcano on a black tile, at any size.
#include "icon.h"

#include <algorithm>
#include <cmath>

// Built on the first call and kept for the program's life, so the reference stays valid and every
// size is drawn from the same shapes.
const IconDrawing& TheIcon()
{
    static const IconDrawing drawing = [] {
        // Positional, in the order of IconDrawing's fields: corner radius, the cone's centre, top,
        // bottom and two half-widths, its colour, and no discs yet.
        IconDrawing icon{0.18, 0.68, 0.58, 0.9, 0.06, 0.30, IconColour{95, 22, 12}, {}};
        // The fountain: dots along its arc from the nozzle, dimming as they
        // fall.
        for (int i = 0; i < 9; ++i) {
            // Nine dots, so dividing by 8 takes t from 0 to exactly 1.
            const double t = i / 8.0;
            const double x = 0.13 + t * 0.36;
            // y grows downwards, so the subtracted term lifts the arc: 0.74 at t = 0, 0.3425 at t
            // = 0.5, 0.86 at t = 1.
            const double y = 0.74 - 1.9 * t * (1.0 - t) * 0.9 + t * t * 0.12;
            const double fade = 1.0 - 0.45 * t;
            icon.discs.push_back(IconDisc{x, y, 0.045, IconColour{30 * fade, 110 * fade, 255 * fade}});
        }
        // The eruption.
        const IconDisc sparks[] = {
            {0.68, 0.42, 0.05, {255, 60, 30}}, {0.58, 0.30, 0.04, {235, 20, 10}}, {0.79, 0.27, 0.045, {255, 40, 20}},
            {0.66, 0.18, 0.035, {210, 0, 0}},  {0.87, 0.44, 0.035, {200, 0, 0}},  {0.50, 0.47, 0.03, {180, 0, 0}},
        };
        icon.discs.insert(icon.discs.end(), std::begin(sparks), std::end(sparks));
        return icon;
    }();
    return drawing;
}

namespace {

// Coverage of a point of the unit square by the tile's rounded square.
bool InTile(const IconDrawing& icon, double x, double y)
{
    const double radius = icon.tileCornerRadius;
    // The nearest point of the inner square that the corner radius leaves. At (0.01, 0.01) both
    // offsets are 0.17, and 0.0578 exceeds 0.0324: outside. At (0.5, 0.01) only one offset counts:
    // inside.
    const double cx = std::clamp(x, radius, 1.0 - radius);
    const double cy = std::clamp(y, radius, 1.0 - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

bool InVolcano(const IconDrawing& icon, double x, double y)
{
    if (y < icon.coneTop || y > icon.coneBottom) {
        return false;
    }
    const double t = (y - icon.coneTop) / (icon.coneBottom - icon.coneTop);
    // Halfway down, at y = 0.74, t is 0.5 and the half-width 0.18, so the cone spans x from 0.50
    // to 0.86.
    const double half = icon.coneTopHalf + t * (icon.coneBottomHalf - icon.coneTopHalf);
    return std::abs(x - icon.coneX) <= half;
}

}  // namespace

// Averages 4 x 4 samples a pixel to smooth the edges. `size` must not be negative; 0 gives an
// empty result.
std::vector<std::uint32_t> RenderIcon(int size)
{
    const IconDrawing& icon = TheIcon();
    constexpr int samples = 4;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double r = 0;
            double g = 0;
            double b = 0;
            double covered = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double x = (px + (sx + 0.5) / samples) / size;
                    const double y = (py + (sy + 0.5) / samples) / size;
                    if (!InTile(icon, x, y)) {
                        continue;
                    }
                    // Counted before any colour is found: bare tile is black, not transparent.
                    covered += 1;
                    IconColour colour{0, 0, 0};
                    if (InVolcano(icon, x, y)) {
                        colour = icon.cone;
                    }
                    // No early exit: the last disc holding the point wins, which keeps the
                    // painting order.
                    for (const IconDisc& dot : icon.discs) {
                        if ((x - dot.x) * (x - dot.x) + (y - dot.y) * (y - dot.y) <= dot.radius * dot.radius) {
                            colour = dot.colour;
                        }
                    }
                    r += colour.r;
                    g += colour.g;
                    b += colour.b;
                }
            }
            std::uint32_t argb = 0;
            // Outside the tile the pixel stays fully transparent, and the division by `covered` is
            // avoided.
            if (covered > 0) {
                const auto channel = [covered](double sum) {
                    // Divided by the samples covered, not by all 16, which keeps the alpha
                    // straight. With 8 covered, the colour is their plain average and alpha is
                    // 128.
                    return static_cast<std::uint32_t>(std::lround(std::clamp(sum / covered, 0.0, 255.0)));
                };
                const auto alpha = static_cast<std::uint32_t>(std::lround(255.0 * covered / (samples * samples)));
                argb = (alpha << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
            }
            pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)] = argb;
        }
    }
    return pixels;
}
