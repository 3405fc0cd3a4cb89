// An output file that appears whole or not at all.
//
// Everything is written to a temporary file beside the target, which is
// renamed over it only once complete: a failed or interrupted run leaves an
// existing file as it was and no half-written one. An interrupt (SIGINT,
// SIGTERM, SIGHUP, where there are signals) removes the temporary files
// before the process ends.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

namespace replay {

// A file could not be written; the message names the path and the
// system's reason.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AtomicFile {
public:
    // Creates the temporary file. Throws WriteError.
    explicit AtomicFile(std::string path);
    // Removes the temporary file unless it was committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    std::FILE* Stream() const { return stream_; }
    int Descriptor() const;
    const std::string& Path() const { return path_; }

    // Flushes, closes and renames the temporary file into place. Throws
    // WriteError, leaving the target as it was.
    void Commit();

    // A WriteError for this file with the system's reason for `errorNumber`.
    // Built without exceptions, reports it as the program does and exits
    // with status 1.
    [[noreturn]] void Fail(int errorNumber) const;

private:
    std::string path_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
    int slot_ = -1;
};

}  // namespace replay
