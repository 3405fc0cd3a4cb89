// What is known of a window surface's memory (untouched_memory.h).
#include "untouched_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

unsigned long SharedSegmentAt(const void* memory)
{
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (maps == nullptr) {
        return 0;
    }
    const auto wanted = reinterpret_cast<std::uintptr_t>(memory);
    unsigned long segment = 0;
    char line[512];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        // start-end perms offset device inode path; a segment's path is
        // "/SYSV<key> (deleted)", and its inode the segment's id.
        unsigned long start = 0;
        unsigned long inode = 0;
        int path = 0;
        if (std::sscanf(line, "%lx-%*x %*s %*x %*s %lu %n", &start, &inode, &path) == 2 && start == wanted) {
            if (std::strncmp(line + path, "/SYSV", 5) == 0) {
                segment = inode;
            }
            break;
        }
    }
    std::fclose(maps);
    return segment;
}

bool Untouched(const void* memory, std::size_t bytes)
{
    const long page = sysconf(_SC_PAGESIZE);
    if (memory == nullptr || bytes == 0 || page <= 0 ||
        reinterpret_cast<std::uintptr_t>(memory) % static_cast<std::uintptr_t>(page) != 0) {
        return false;
    }
    const auto size = static_cast<std::size_t>(page);
    std::vector<unsigned char> resident((bytes + size - 1) / size);
    // mincore() takes the address as its own, not a const one.
    if (mincore(const_cast<void*>(memory), bytes, resident.data()) != 0) {
        return false;
    }
    return std::ranges::none_of(resident, [](unsigned char state) { return (state & 1U) != 0; });
}

}  // namespace platform
