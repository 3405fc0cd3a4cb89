// A folder of the test program's own for the files its tests write: made
// under the system's temporary folder at first use, with a name no other
// run shares, and removed with everything in it when the program ends.
// Other users may search it, so that a test can run a program as one.
#pragma once

#include <filesystem>
#include <string>

namespace scratch {

std::filesystem::path Folder();
// `name` in that folder.
std::string File(const std::string& name);
// A name in that folder that no other call gives: `stem`, a dash and a
// number.
std::string NewFile(const std::string& stem);

// All that the file at `path` holds, byte for byte; empty when it cannot
// be read.
std::string Read(const std::filesystem::path& path);

}  // namespace scratch
