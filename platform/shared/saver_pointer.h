// The pointer rule of a screen saver, the same on every window system: the
// first position reported after the saver appears only says where the
// pointer is (the system reports one when a window appears under it), and
// a move ends the saver only past a few pixels from there, since a mouse
// on a desk jitters.
#pragma once

#include <cmath>

namespace platform {

class SaverPointer {
public:
    // The pointer is at (x, y): true when that is more than kStill pixels
    // from where it was first seen, along either axis.
    bool MovedTo(double x, double y)
    {
        if (!known_) {
            known_ = true;
            x_ = x;
            y_ = y;
            return false;
        }
        return std::abs(x - x_) > kStill || std::abs(y - y_) > kStill;
    }

    // The pointer is at (x, y) of a surface that it has just entered,
    // where the system put it or moved it over (the saver's surface made
    // anew, a monitor gone, a move onto another monitor, whose positions
    // count from elsewhere): from there on a move counts. Never fails.
    void EnteredAt(double x, double y)
    {
        known_ = true;
        x_ = x;
        y_ = y;
    }

private:
    static constexpr double kStill = 4;
    bool known_ = false;
    double x_ = 0;
    double y_ = 0;
};

}  // namespace platform
