// libFuzzer target: histories of the window's size. Each five bytes of the
// input say how many ticks to run (0 to 7) and the outer size to take
// before them (1 to 2048 on each side, which holds every class of size that
// matters: a width of 1, a ground line above the window, a throw point
// below it); the animation starts afresh for every input, and the invariant
// checker runs after every tick.
#include "animation_run.h"
#include "backends/headless/headless.h"
#include "invariants.h"
#include "library/application.h"
#include "main.h"
#include "random.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    animation::Start();
    InvariantChecker checker;
    int ticks = 0;
    for (std::size_t i = 0; i + 5 <= size && ticks < 64; i += 5) {
        const int run = data[i] & 7;
        const int width = ((data[i + 1] << 8 | data[i + 2]) & 2047) + 1;
        const int height = ((data[i + 3] << 8 | data[i + 4]) & 2047) + 1;
        platform::headless::Resize(Form1->WindowHandle(), width, height);
        for (int t = 0; t < run; ++t, ++ticks) {
            checker.BeforeTick();
            animation::Step();
            if (const std::string fault = checker.AfterTick(); !fault.empty()) {
                std::fprintf(stderr, "tick %d at %dx%d: %s\n", ticks + 1, width, height, fault.c_str());
                std::abort();
            }
        }
    }
    return 0;
}
