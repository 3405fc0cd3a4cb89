// What the passes do with the heap, seen through this binary's own
// operator new and delete: the release pass frees each particle once, in
// slot order, fountain first; a tick at steady state allocates nothing.
#include "animation_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

long allocations = 0;

// A fixed log, so that recording a release allocates nothing itself.
constexpr std::size_t kLogSize = 1 << 16;
const void* releaseLog[kLogSize];
std::size_t releases = 0;
bool logging = false;

void Record(const void* pointer)
{
    if (logging && pointer != nullptr && releases < kLogSize) {
        releaseLog[releases++] = pointer;
    }
}

}  // namespace

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* pointer = std::malloc(size == 0 ? 1 : size)) {
        return pointer;
    }
    throw std::bad_alloc();
}

void operator delete(void* pointer) noexcept
{
    Record(pointer);
    std::free(pointer);
}

void operator delete(void* pointer, std::size_t /*size*/) noexcept
{
    Record(pointer);
    std::free(pointer);
}

TEST_F(Animation, ATickAtSteadyStateAllocatesNothing)
{
    Tick(1000);
    const long before = allocations;
    Tick(2000);
    EXPECT_EQ(allocations - before, 0);
}

TEST_F(Animation, TheReleasePassFreesEveryParticleOnceFountainFirstInSlotOrder)
{
    Tick(100);
    std::vector<const void*> pools;
    pools.insert(pools.end(), std::begin(tabEau), std::end(tabEau));
    pools.insert(pools.end(), std::begin(tabVolcan), std::end(tabVolcan));

    releases = 0;
    logging = true;
    Form1->Free();
    logging = false;
    Form1 = nullptr;

    std::vector<const void*> released;
    for (std::size_t i = 0; i < releases; ++i) {
        if (std::find(pools.begin(), pools.end(), releaseLog[i]) != pools.end()) {
            released.push_back(releaseLog[i]);
        }
    }
    EXPECT_EQ(released, pools);
}
