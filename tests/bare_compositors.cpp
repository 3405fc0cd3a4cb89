// weston and cage for the tests (bare_compositors.h).
#include "bare_compositors.h"

#include "scratch.h"

#include <algorithm>
#include <csignal>
#include <sstream>

namespace waylandtest {

Weston::Weston()
{
    Launch({"weston", "--backend=headless-backend.so", "--socket=wayland-weston", "--idle-time=0", "--no-config"}, {},
           "wayland-weston");
}

Cage::Cage()
{
    // Cage ends with its one client: one that never ends keeps it for the
    // tests' own. Its outputs fail with wlroots' software renderer.
    Environment environment = WlrootsEnvironment(1, nullptr);
    std::erase_if(environment, [](const auto& variable) { return variable.first == "WLR_RENDERER"; });
    Launch({"cage", "--", "sleep", "infinity"}, environment, {});
}

Cage::~Cage()
{
    const std::string pid = std::to_string(ServerPid());
    std::istringstream children(scratch::Read("/proc/" + pid + "/task/" + pid + "/children"));
    for (int child = 0; children >> child;) {
        kill(child, SIGKILL);
    }
}

}  // namespace waylandtest
