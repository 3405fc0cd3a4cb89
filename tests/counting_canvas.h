// The pixel backends' drawing, counted: how many lines (dots included) the
// canvases have been asked for, drawn or clipped, which the invariant
// checker compares with the lines the particles' steps owe.
#pragma once

#include <cstdint>

namespace counting {

std::uint64_t LinesDrawn();

}  // namespace counting
