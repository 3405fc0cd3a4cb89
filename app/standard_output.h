// Text for standard output from a program that ends right after it (its
// usage, its version), checked as coreutils check theirs: a full disk or a
// closed pipe is a failure, said in one line, not a success.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

// Writes `text` and flushes it; 0 when all of it went out, else 1 after a
// line on standard error that starts with `program`.
inline int PrintAndFlush(const char* program, const char* text)
{
    if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return 0;
    }
    const int error = errno;
    std::fprintf(stderr, "%s: standard output: %s\n", program, std::strerror(error));
    return 1;
}
