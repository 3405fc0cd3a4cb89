// A window's outer frame on the screen, caption and borders included: what
// a form's Left, Top, Width and Height read, and what a backend is told.
#pragma once

#include <cstdint>

struct TFrame {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};
