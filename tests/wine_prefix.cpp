// The tests' Wine prefix (wine_prefix.h).
#include "wine_prefix.h"

#include "scratch.h"

#include <chrono>
#include <filesystem>

using namespace std::chrono_literals;

// path_ is declared before environment_ in the class, so it is already set when WINEPREFIX copies
// it; swapping the two members would break this.
WinePrefix::WinePrefix(const std::string& name, const std::string& architecture)
    : path_(scratch::File(name)), environment_{{"WINEPREFIX", path_},
                                               {"WINEDEBUG", "-all"},
                                               {"WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d"}}
{
    if (!architecture.empty()) {
        environment_.emplace_back("WINEARCH", architecture);
    }
    // A folder left by an earlier run goes first, as an existing prefix keeps its architecture.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

WinePrefix::~WinePrefix()
{
    // The environment carries WINEPREFIX, so it is this prefix's server that is told to stop,
    // before its files are removed.
    testprocess::Process stop({"wineserver", "-k"}, "", {}, {}, environment_);
    stop.Wait(30s);
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

testprocess::Process WinePrefix::Start(const std::vector<std::string>& arguments, const std::string& display,
                                       const std::string& errors, const std::string& output,
                                       const std::string& debug) const
{
    std::vector<std::string> command{"wine"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // A copy, so that debug holds for this one start.
    std::vector<std::pair<std::string, std::string>> environment = environment_;
    if (!debug.empty()) {
        // The later of two settings of one variable is the one taken.
        environment.emplace_back("WINEDEBUG", debug);
    }
    return {command, display, errors, output, environment};
}
