// A Wine prefix of the tests' own, in the scratch folder: the Windows
// programs run in it on a chosen X display, and its Wine server is stopped
// and the prefix removed when it goes. A new prefix is set up by the first
// program run in it, which takes a while (a minute or more).
#pragma once

#include "process.h"

#include <string>
#include <utility>
#include <vector>

class WinePrefix {
public:
    // The prefix in the scratch folder's `name`, made empty, of the kind
    // that `architecture` names (WINEARCH: "win32", or "win64", where the
    // 32-bit programs run under WoW64 as on 64-bit Windows), or empty for
    // Wine's own choice: win64 where wine64 is installed.
    explicit WinePrefix(const std::string& name, const std::string& architecture = {});
    // Stops the prefix's Wine server (for up to 30 s), then removes it.
    ~WinePrefix();
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    // Starts `wine` with `arguments` in the prefix on `display`, as
    // testprocess::Process does, with Wine's own messages, its .NET and
    // HTML installers, and its menu builder (which would write the user's
    // own desktop menus) kept out. `debug`, where given, is WINEDEBUG in
    // place of none: the channels whose traces `errors` is to take.
    testprocess::Process Start(const std::vector<std::string>& arguments, const std::string& display,
                               const std::string& errors = {}, const std::string& output = {},
                               const std::string& debug = {}) const;

    // The prefix's folder; its C: drive is drive_c in it.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::vector<std::pair<std::string, std::string>> environment_;
};
