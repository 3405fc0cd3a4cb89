// Where writing through a path lands: symbolic links followed as the
// kernel follows them, with its rule for links in shared folders, and
// whether two paths reach the same file.
#pragma once

#include <string>

namespace replay {

// The path that writing through `path` reaches: symbolic links followed,
// up to the system's usual depth, to a name that may not exist yet. On
// failure, an empty string with errno set; `refused`, where given, is set
// when the failure is a link that the shared folder's rule does not let
// be followed (EACCES).
std::string FollowLinks(std::string path, bool* refused = nullptr);

// Whether writing to `a` and to `b` reaches one file, however each is
// spelled: the same file where it exists, the same name in the same folder
// where it does not, through symbolic links. "-" is only itself.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace replay
