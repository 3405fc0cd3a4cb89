// The tick pass at steady state, for instruction counting: ticks 1 to 999
// settle the animation, then MeasuredTicks runs ticks 1,000 to 3,000 alone,
// so that callgrind --toggle-collect=MeasuredTicks counts just those.
#include "animation_run.h"
#include "backends/headless/headless.h"
#include "library/application.h"
#include "main.h"
#include "random.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((noinline)) void MeasuredTicks(int count)
{
    for (int i = 0; i < count; ++i) {
        animation::Step();
    }
}

int main(int argc, char** argv)
{
    const int first = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int last = argc > 2 ? std::atoi(argv[2]) : 3000;
    animation::Start();
    for (int tick = 1; tick < first; ++tick) {
        animation::Step();
    }
    // Under callgrind, run with --instr-atstart=no: the settling ticks then
    // run at full speed, uninstrumented.
    CALLGRIND_START_INSTRUMENTATION;
    MeasuredTicks(last - first + 1);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("ticks %d to %d, %zu particles\n", first, last, NbEau + NbVolcan);
    return 0;
}
