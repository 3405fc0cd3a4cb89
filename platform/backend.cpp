// The choice of backend at start-up, among those linked (backend.h).
#include "backend.h"

#include <cstdlib>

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
    for (const Backend* const* backend = kLinkedBackends; *backend != nullptr; ++backend) {
        if ((*backend)->Open(program)) {
            chosen = *backend;
            return;
        }
    }
    constexpr char kNone[] = "cannot open a window: no window system here will take it";
#if defined(__cpp_exceptions)
    throw EPlatformError(kNone);
#else
    // A build without exceptions stops where an error happens.
    Current().ShowError(program.name.c_str(), kNone);
    std::abort();
#endif
}

}  // namespace platform
