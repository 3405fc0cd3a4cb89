// The file that an output is written to before it is renamed over its
// target: made new and private, then given the mode (and owner) that the
// file it replaces had, or the usual mode for a new one. POSIX makes it
// with mkstemp; WASI, which has neither mkstemp nor file modes, with
// random letters until a new name is found.
#pragma once

#include <string>
#include <sys/stat.h>

namespace replay {

// Makes a new file from `name`, whose last six characters ("XXXXXX") are
// replaced to make it unique. Returns its descriptor, open for writing, or
// -1 with errno set.
int MakeTemporary(std::string& name);

// The mode that a new file gets (0666 less the umask). Never fails; WASI:
// nothing.
void GiveUsualMode(int fd);

// What `>` would have kept of the file replaced: its mode, and its owner
// and group as far as the user may give them (root may give any; others
// their own group only). Never fails: what cannot be given is not; WASI:
// nothing.
void GiveModeOf(int fd, const struct stat& replaced);

}  // namespace replay
