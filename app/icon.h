// The application's icon: a blue fountain arc and a red volcano on a black
// tile, described once as shapes in the unit square, and drawn from that
// description at any size (the window icon, the Windows resource, the
// desktop theme's sizes) and as a scalable drawing, so that all are one
// picture.
#pragma once

#include <cstdint>
#include <vector>

// A colour, each channel from 0 to 255.
struct IconColour {
    double r, g, b;
};

// A filled disc, its centre and radius in units of the icon's side.
struct IconDisc {
    double x, y, radius;
    IconColour colour;
};

// The picture, painted in this order: the tile (a square with rounded
// corners, black), the volcano's cone (a trapezoid, its crater cut flat,
// from half-width `coneTopHalf` at `coneTop` to `coneBottomHalf` at
// `coneBottom`, centred on `coneX`), then the discs, each over the ones
// before it.
struct IconDrawing {
    double tileCornerRadius;
    double coneX, coneTop, coneBottom, coneTopHalf, coneBottomHalf;
    IconColour cone;
    std::vector<IconDisc> discs;
};

const IconDrawing& TheIcon();

// size x size pixels, row by row from the top, each 0xAARRGGBB with
// straight (not premultiplied) alpha.
std::vector<std::uint32_t> RenderIcon(int size);
