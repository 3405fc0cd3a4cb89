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
#include "whole_number.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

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

constexpr long kMostTicks = 1000000000;
constexpr char kUsage[] = "usage: soak [TICKS [--any-memory]], TICKS from 1 to 1000000000";

// TICKS as the programs take a number: digits only, in range; 0 when not.
long Ticks(const char* text)
{
    return static_cast<long>(WholeNumberIn(text, 1, kMostTicks).value_or(0));
}

}  // namespace

int main(int argc, char** argv)
{
    const long ticks = argc > 1 ? Ticks(argv[1]) : 1000000;
    if (ticks == 0) {
        std::fprintf(stderr, "soak: '%s' is not a number of ticks from 1 to %ld\n%s\n", argv[1], kMostTicks, kUsage);
        return 2;
    }
    if (argc > 3 || (argc == 3 && std::string_view(argv[2]) != "--any-memory")) {
        std::fprintf(stderr, "soak: '%s' is not --any-memory\n%s\n", argv[argc == 3 ? 2 : 3], kUsage);
        return 2;
    }
    const bool checkMemory = argc < 3;
    // Measured once the pools are made, and never at tick 0, which is not
    // stepped.
    const long settled = ticks > 20000 ? 10000 : std::max(ticks / 2, 1L);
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
