// The temporary files that a run has made and not yet placed, removed when
// a signal ends the run: any that another program may send and whose
// default ends a process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGALRM, SIGXCPU, SIGABRT, the real-time ones ...), each unless the
// caller left it ignored (nohup's SIGHUP, a background job's SIGINT), as
// it would stay for any other program. SIGPIPE is held off while writing,
// so that a reader that goes away is a write error that removes the files
// first (EndAsReaderGone()), and SIGXFSZ too, so that a file-size limit is
// the write error "File too large". WASI delivers no signals: there the
// files are only listed.
#pragma once

#include <cstddef>
#include <string>

namespace replay {

// At most this many files are listed at once, and their names are shorter
// than kMostPendingPath: the signal handler keeps them in fixed buffers,
// since it may not allocate.
inline constexpr int kMostPending = 8;
inline constexpr std::size_t kMostPendingPath = 4096;

// Installs the handlers, the first time only. Never fails.
void WatchEndingSignals();

// Makes a temporary file from `name` (temporary_file.h) and lists it, with
// the ending signals held back so that none can come between the file's
// making and its listing and leave it behind. Returns its descriptor and
// its place in `slot`, or -1 with errno set: EMFILE when kMostPending are
// listed, ENAMETOOLONG when the name is too long to list, else the
// making's own.
int MakeListedTemporary(std::string& name, int& slot);

// Takes the file in `slot` off the list (it was placed or removed), and
// sets `slot` to -1; nothing for -1. Never fails.
void ForgetPending(int& slot);

// Removes every listed file: what a signal does, and what an exit with no
// unwinding must do first. Never fails.
void RemovePending();

// Ends the process as a filter ends when its reader has gone: every listed
// file removed, then SIGPIPE, quietly. Returns only where the caller left
// SIGPIPE ignored (the write error is then the program's to report, as
// any program's) and on WASI.
void EndAsReaderGone();

}  // namespace replay
