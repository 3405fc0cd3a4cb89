// How a compositor gives a window's buffers back, for the tests of what
// each buffer lacks: some give each back at once (they upload it), some
// hold the shown one until the next commit (a software renderer), some
// stop giving any back for a while (a compositor that stops drawing).
#pragma once

#include "pixels/changed_tiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <ostream>
#include <vector>

namespace heldbuffers {

struct Compositor {
    const char* name;
    // How many later commits a committed buffer stays held for: 0, it is
    // given back at once.
    std::size_t holdsFor;
    // Ticks from which nothing is given back for a while.
    std::size_t stallAt;
    std::size_t stallFor;
    std::size_t mostBuffers;
    // The canvas's size.
    std::int32_t width = 70;
    std::int32_t height = 45;
};

// A row by its name, where gtest would print the struct's bytes (a pointer
// among them, so a name that changed at every build).
inline void PrintTo(const Compositor& compositor, std::ostream* out)
{
    *out << compositor.name;
}

// The buffers that the compositor holds, in the order they were committed.
class HeldBuffers {
public:
    explicit HeldBuffers(const Compositor& compositor) : compositor_(compositor) {}

    // Before tick `tick`: hands `release` each buffer that the compositor
    // gives back now. A buffer committed again before it came back is given
    // back once.
    template <class Release>
    void GiveBack(std::size_t tick, Release&& release)
    {
        const bool stalled = tick >= compositor_.stallAt && tick < compositor_.stallAt + compositor_.stallFor;
        while (!stalled && held_.size() > compositor_.holdsFor) {
            const std::size_t back = held_.front();
            held_.pop_front();
            if (std::find(held_.begin(), held_.end(), back) == held_.end()) {
                release(back);
            }
        }
    }

    void Committed(std::size_t index) { held_.push_back(index); }
    const std::deque<std::size_t>& Held() const { return held_; }

private:
    Compositor compositor_;
    std::deque<std::size_t> held_;
};

// Whether (x, y) lies in one of `damage`'s rectangles.
inline bool Covered(const std::vector<platform::PixelRect>& damage, std::int32_t x, std::int32_t y)
{
    return std::ranges::any_of(
        damage, [&](const platform::PixelRect& r) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; });
}

}  // namespace heldbuffers
