// A long run of the animation on the headless backend, with the invariant
// checker after every tick, and the process's resident memory compared
// between tick 10,000 (or the middle of a shorter run) and the end.
// Usage: soak [TICKS [--any-memory]]   (default 1,000,000 ticks); exit
// status 0 when sound. --any-memory leaves out the memory comparison, for
// builds whose allocator keeps memory of its own (the sanitizers').
#include "animation_run.h"
#include "backends/headless/headless.h"
#include "invariants.h"
#include "library/application.h"
#include "main.h"
#include "random.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Resident pages, from /proc; 0 where there is none.
long ResidentPages()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident;
}

}  // namespace

int main(int argc, char** argv)
{
    const long ticks = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    if (ticks < 1) {
        std::fprintf(stderr, "usage: soak [TICKS [--any-memory]], TICKS from 1 up\n");
        return 2;
    }
    const bool checkMemory = !(argc > 2 && std::string(argv[2]) == "--any-memory");
    const long settled = ticks > 20000 ? 10000 : ticks / 2;
    animation::Start();
    InvariantChecker checker;
    long residentAtSettled = 0;
    for (long tick = 1; tick <= ticks; ++tick) {
        checker.BeforeTick();
        animation::Step();
        if (const std::string fault = checker.AfterTick(); !fault.empty()) {
            std::fprintf(stderr, "soak: tick %ld: %s\n", tick, fault.c_str());
            return 1;
        }
        if (tick == settled) {
            residentAtSettled = ResidentPages();
        }
    }
    const long residentAtEnd = ResidentPages();
    std::printf("soak: %ld ticks sound; resident %ld pages at tick %ld, %ld at the end\n", ticks, residentAtSettled,
                settled, residentAtEnd);
    if (checkMemory && residentAtEnd != residentAtSettled) {
        std::fprintf(stderr, "soak: resident memory changed from %ld to %ld pages\n", residentAtSettled, residentAtEnd);
        return 1;
    }
    return 0;
}
