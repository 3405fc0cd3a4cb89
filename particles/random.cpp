#include "random.h"

std::uint32_t RandSeed = 0;
