// The application's icon: a blue fountain arc and a red volcano on a black
// tile, drawn at any size from the same shapes, so that the window icon,
// the Windows resource and the desktop theme's sizes are one picture.
#pragma once

#include <cstdint>
#include <vector>

// size x size pixels, row by row from the top, each 0xAARRGGBB with
// straight (not premultiplied) alpha.
std::vector<std::uint32_t> RenderIcon(int size);
