// The choice of backend at start-up, among those linked (backend.h).
#include "contract/backend.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace platform {

namespace {

const Backend* chosen = nullptr;

}  // namespace

const Backend& Current()
{
    return chosen != nullptr ? *chosen : *kLinkedBackends[0];
}

void Open(const Program& program)
{
    std::string why = "cannot open a window: no window system here will take it";
    for (const Backend* const* backend = kLinkedBackends; *backend != nullptr; ++backend) {
        std::string declined;
        if ((*backend)->Open(program, declined)) {
            chosen = *backend;
            return;
        }
        if (!declined.empty()) {
            why = std::move(declined);
        }
    }
#if defined(__cpp_exceptions)
    throw EPlatformError(why);
#else
    // A build without exceptions stops where an error happens.
    Current().ShowError(program.name.c_str(), why.c_str());
    std::abort();
#endif
}

}  // namespace platform
