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
    // The same picture at other sizes, laid out as Pixels, for the window
    // systems that choose among several (X11's docks and task switchers
    // take 16 to 256).
    struct TOther {
        int Size = 0;
        std::vector<std::uint32_t> Pixels;
    };
    std::vector<TOther> OtherSizes;
    // The name of the icon among the program's resources, for the window
    // systems that keep icons there (Win32), which then ignore the pixels.
    std::string Resource;
};
