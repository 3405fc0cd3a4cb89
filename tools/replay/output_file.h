// An output of the run: a file that appears whole or not at all, or a
// stream that is written in place.
//
// A regular file, or a name that does not exist yet, is written to a
// temporary file beside it and renamed over it by Place(), which the caller
// runs only once every output is finished: a failed or interrupted run
// leaves existing files as they were and no half-written one. A symbolic
// link is followed, so the file it names is replaced and the link stays,
// except a link that another user left in a sticky, world-writable folder
// (the kernel's own rule for /tmp). A file replaced keeps its mode, owner
// and group where the user may give them, and one the user could not write
// is refused; a file with other hard links is replaced under the name
// given only, and the other names keep the old contents.
// A file in a sticky folder that the kernel would not let the user rename
// over (another user's) is refused before the run, not after it.
// Any other existing target (a device, a FIFO) is opened and written in
// place, and so is the name of an open descriptor (/dev/stdout, /dev/fd/N:
// this process's own is that descriptor, so `>>` still appends), and "-"
// is standard output: what reaches them cannot be taken back, but a write
// that fails there fails the run all the same.
//
// An interrupt (SIGINT, SIGTERM, SIGHUP or SIGQUIT, where there are signals
// and unless the caller left it ignored) removes the temporary files before
// the process ends. A reader that goes away ends the run as it ends a
// filter, by SIGPIPE, once the temporary files are removed
// (pending_removal.h).
#pragma once

#include "pending_removal.h"

#include <sys/stat.h>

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

class OutputFile {
public:
    // At most this many outputs are open at once (pending_removal.h).
    static constexpr int kMaxOpen = kMostPending;

    // Checks the target and opens what is to be written: a folder, a
    // missing or unwritable folder, a target that cannot be opened, or more
    // than kMaxOpen outputs at once throw WriteError before anything is
    // written.
    explicit OutputFile(std::string path);
    // Removes the temporary file unless it was placed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Until Finish().
    std::FILE* Stream() const { return stream_; }

    // Flushes and closes what was written. Throws WriteError (ENOSPC on a
    // full device, EPIPE on a pipe with no reader, ...).
    void Finish();
    // Renames the finished temporary file over the target; nothing for an
    // output written in place. Throws WriteError, leaving the target as it
    // was.
    void Place();

    // A WriteError for this output, its name quoted, with the system's
    // reason for `errorNumber`, or `why` when it is given. Built without
    // exceptions, reports it as the program does and exits with status 1.
    // EPIPE first ends the process by SIGPIPE, unless the caller left
    // SIGPIPE ignored.
    [[noreturn]] void Fail(int errorNumber, const char* why = nullptr) const;

private:
    // Fail() for a new file that `directory` (the target's, "" for the
    // current one, with its last slash) would not make: the folder named.
    [[noreturn]] void FailInFolder(int errorNumber, const std::string& directory) const;
    // Opens what the descriptor name `reached` reaches, written in place:
    // DescriptorNamed()'s `descriptor`.
    void OpenDescriptor(const std::string& reached, int descriptor);
    // Takes `fd`, just opened for writing in place, as the stream; -1 fails
    // with errno's reason, as does a stream that cannot be made.
    void WriteInPlace(int fd);
    // Fails unless the file that `reached` is (of `status`) may be
    // replaced: no folder, writable, and no other user's in a sticky
    // folder.
    void CheckReplaceable(const std::string& reached, const struct stat& status) const;
    // The stream, into a temporary file beside `reached`, which Place()
    // renames over it, with the mode of the file it replaces (null: a new
    // file's). Fails as the constructor does.
    void MakeTemporary(const std::string& reached, const struct stat* replaced);

    // What error messages call the output: its path, or "standard output".
    std::string name_;
    // The file that Place() replaces; empty for an output written in place.
    std::string target_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
    int slot_ = -1;
};

}  // namespace replay
