// The picture that a program's windows show as their icon, in the two
// forms that window systems take one in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TIcon {
    // Size x Size pixels, row by row from the top, each 0xAARRGGBB: for
    // the window systems that are handed the picture (X11, the page).
    int Size = 0;
    std::vector<std::uint32_t> Pixels;
    // The name of the icon among the program's resources, for the window
    // systems that keep icons there (Win32), which then ignore the pixels.
    std::string Resource;
};
