// Where writing through a path lands: symbolic links followed as the
// kernel follows them, with its rules for links and files in shared
// folders, the names of open descriptors, and whether two paths reach the
// same file.
#pragma once

#include <string>
#include <sys/types.h>

namespace replay {

// The path that writing through `path` reaches: symbolic links followed,
// up to the system's usual depth, to a name that may not exist yet, or to
// the name of an open descriptor (DescriptorNamed()), which is left for
// the kernel to resolve. On failure, an empty string with errno set;
// `refused`, where given, is set when the failure is a link that the
// shared folder's rule does not let be followed (EACCES).
std::string FollowLinks(std::string path, bool* refused = nullptr);

// What a name in a process's descriptor folder is (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N): an open file itself, not a
// link to follow by its text, which for a pipe reads "pipe:[N]" and for a
// file names it without what its descriptor keeps (O_APPEND, the offset).
inline constexpr int kNoDescriptor = -1;
inline constexpr int kAnotherProcessDescriptor = -2;
// This process's descriptor N for a name of its own folder, else
// kAnotherProcessDescriptor for another process's, else kNoDescriptor.
// Never fails: what cannot be told is kNoDescriptor (always on WASI).
int DescriptorNamed(const std::string& path);

// Whether renaming a file over `path`, whose owner is `owner`, is refused
// by the rule of sticky folders (as /tmp): there only the file's owner, the
// folder's owner and root may replace it. Never fails: a folder that
// cannot be read refuses nothing here (the rename will say).
bool ReplacementRefused(const std::string& path, uid_t owner);

// Whether writing to `a` and to `b` reaches one file, however each is
// spelled: the same file where it exists, the same name in the same folder
// where it does not, through symbolic links. "-" is standard output,
// whichever name reaches it.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace replay
