// What is known of the memory that SDL gives a window surface without
// reading it: reading a page of shared memory would give it a page of its
// own, as writing does.
#pragma once

#include <cstddef>

namespace platform {

// The System V shared-memory segment (MIT-SHM, as SDL's X11 window surface
// is where the server allows it) whose mapping starts at `memory`, by the
// number that /proc/self/maps gives it; 0 where there is none, or it cannot
// be told. Never fails.
unsigned long SharedSegmentAt(const void* memory);

// True when no page of the `bytes` at `memory`, a segment's mapping, has
// been touched yet: the system gives a segment zero-filled, and a page
// that nobody wrote is still zero. False where that cannot be told. Never
// fails.
bool Untouched(const void* memory, std::size_t bytes);

}  // namespace platform
