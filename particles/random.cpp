// The random source's seed (random.h), the one state that it keeps.
#include "random.h"

std::uint32_t RandSeed = 0;
