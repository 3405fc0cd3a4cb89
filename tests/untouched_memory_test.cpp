// What the X11 backend knows of a window surface's memory without reading
// it: a System V segment just made is untouched, and reads as zero; one
// page written, or memory that is no segment, is not known so.
#include "backends/sdl2/untouched_memory.h"

#include <gtest/gtest.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstddef>
#include <cstdint>
#include <vector>

TEST(UntouchedMemory, IsASegmentJustMadeAndNoOther)
{
    constexpr std::size_t kBytes = std::size_t{1} << 20;
    const int id = shmget(IPC_PRIVATE, kBytes, IPC_CREAT | 0600);
    ASSERT_GE(id, 0);
    void* const memory = shmat(id, nullptr, 0);
    shmctl(id, IPC_RMID, nullptr);
    ASSERT_NE(reinterpret_cast<std::intptr_t>(memory), -1) << "shmat failed";
    auto* const pixels = static_cast<std::uint32_t*>(memory);

    EXPECT_NE(platform::SharedSegmentAt(memory), 0UL);
    EXPECT_EQ(platform::SharedSegmentAt(pixels + 1024), 0UL) << "not where the segment's mapping starts";
    EXPECT_TRUE(platform::Untouched(memory, kBytes));
    pixels[kBytes / sizeof(std::uint32_t) - 1] = 1;
    EXPECT_FALSE(platform::Untouched(memory, kBytes)) << "its last page written";
    shmdt(memory);

    std::vector<std::uint32_t> own(kBytes / sizeof(std::uint32_t));
    EXPECT_EQ(platform::SharedSegmentAt(own.data()), 0UL) << "memory of the program's own";
}
