// What a person and a video player do to a KWin session, for the tests:
// input through KDE's fake-input protocol (KWin's own input path, so that it
// counts against idleness as a device's would), and a window that
// inhibits idleness while it is shown.
//
//     kwin_client key|escape|q|click|wheel|touch|move|jitter
//         sends that input (a jitter: a move too small to end a saver) and
//         ends; status 1 if the compositor refuses it
//     kwin_client inhibit
//         shows a small window that inhibits idleness, until it is killed
//     kwin_client scale FACTOR
//         sets every output's scale to FACTOR (1.5, 2 ...), as the display
//         settings do, and ends once KWin has applied it; status 1 if it
//         refuses it
//     kwin_client off INDEX
//         switches off the output of that index (0: the first that KWin
//         lists), as the display settings do, and ends once KWin has
//         applied it; status 1 if it refuses it
//
// KWin hands fake input only to programs that a desktop entry allows
// (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input, Exec= this program's
// path).
#include "fake-input-client.h"
#include "idle-inhibit-unstable-v1-client.h"
#include "kde-output-device-v2-client.h"
#include "kde-output-management-v2-client.h"
#include "xdg-shell-client.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Globals {
    org_kde_kwin_fake_input* fakeInput = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    zwp_idle_inhibit_manager_v1* inhibitors = nullptr;
    kde_output_management_v2* outputManagement = nullptr;
    std::vector<kde_output_device_v2*> outputs;
};

template <class Proxy>
Proxy* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
            std::uint32_t wanted)
{
    return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto& globals = *static_cast<Globals*>(data);
    const std::string which = interface;
    if (which == org_kde_kwin_fake_input_interface.name) {
        globals.fakeInput =
            Bind<org_kde_kwin_fake_input>(registry, name, org_kde_kwin_fake_input_interface, version, 4);
    } else if (which == wl_compositor_interface.name) {
        globals.compositor = Bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
    } else if (which == wl_shm_interface.name) {
        globals.shm = Bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    } else if (which == xdg_wm_base_interface.name) {
        globals.shell = Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 1);
    } else if (which == zwp_idle_inhibit_manager_v1_interface.name) {
        globals.inhibitors =
            Bind<zwp_idle_inhibit_manager_v1>(registry, name, zwp_idle_inhibit_manager_v1_interface, version, 1);
    } else if (which == kde_output_management_v2_interface.name) {
        globals.outputManagement =
            Bind<kde_output_management_v2>(registry, name, kde_output_management_v2_interface, version, 1);
    } else if (which == kde_output_device_v2_interface.name) {
        globals.outputs.push_back(
            Bind<kde_output_device_v2>(registry, name, kde_output_device_v2_interface, version, 1));
    }
}

void GlobalRemoved(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

const wl_registry_listener kRegistry = {Global, GlobalRemoved};

int Fail(const std::string& why)
{
    std::fprintf(stderr, "kwin_client: %s\n", why.c_str());
    return 1;
}

// Input, the way a device gives it. A new fake device reaches clients as a
// change of the seat's capabilities: the input waits a moment for them to
// bind it. A pointer's first position only says where it is (a saver
// takes it so): click, wheel and move start with a move too small to count.
int SendInput(wl_display* display, org_kde_kwin_fake_input* input, const std::string& what)
{
    org_kde_kwin_fake_input_authenticate(input, "tests", "input for the tests");
    wl_display_roundtrip(display);
    std::this_thread::sleep_for(1s);
    const auto flush = [&] {
        wl_display_roundtrip(display);
        std::this_thread::sleep_for(300ms);
    };
    if (what == "click" || what == "wheel" || what == "move" || what == "jitter") {
        org_kde_kwin_fake_input_pointer_motion(input, wl_fixed_from_int(1), 0);
        flush();
    }
    if (what == "key" || what == "escape" || what == "q") {
        const std::uint32_t key = what == "key" ? KEY_A : what == "escape" ? KEY_ESC : KEY_Q;
        org_kde_kwin_fake_input_keyboard_key(input, key, 1);
        org_kde_kwin_fake_input_keyboard_key(input, key, 0);
    } else if (what == "click") {
        org_kde_kwin_fake_input_button(input, BTN_LEFT, 1);
        org_kde_kwin_fake_input_button(input, BTN_LEFT, 0);
    } else if (what == "wheel") {
        org_kde_kwin_fake_input_axis(input, 0, wl_fixed_from_int(15));
    } else if (what == "touch") {
        org_kde_kwin_fake_input_touch_down(input, 0, wl_fixed_from_int(400), wl_fixed_from_int(300));
        org_kde_kwin_fake_input_touch_frame(input);
        org_kde_kwin_fake_input_touch_up(input, 0);
        org_kde_kwin_fake_input_touch_frame(input);
    } else if (what == "move") {
        org_kde_kwin_fake_input_pointer_motion(input, wl_fixed_from_int(100), wl_fixed_from_int(60));
    } else if (what != "jitter") {
        return Fail("no such input: " + what);
    }
    flush();
    return 0;
}

void Ping(void* /*data*/, xdg_wm_base* shell, std::uint32_t serial)
{
    xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener kShell = {Ping};

void Configure(void* /*data*/, xdg_surface* surface, std::uint32_t serial)
{
    xdg_surface_ack_configure(surface, serial);
}

const xdg_surface_listener kSurface = {Configure};

// A grey square that inhibits idleness for as long as it is shown.
int Inhibit(wl_display* display, const Globals& globals)
{
    if (globals.compositor == nullptr || globals.shm == nullptr || globals.shell == nullptr ||
        globals.inhibitors == nullptr) {
        return Fail("the compositor lacks xdg-shell, wl_shm or zwp_idle_inhibit_manager_v1");
    }
    constexpr int kSide = 200;
    constexpr int kStride = kSide * 4;
    constexpr int kBytes = kStride * kSide;
    const int fd = memfd_create("window", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, kBytes) != 0) {
        return Fail(std::string("no memory for the window: ") + std::strerror(errno));
    }
    void* pixels = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        return Fail(std::string("no memory for the window: ") + std::strerror(errno));
    }
    std::memset(pixels, 0x80, kBytes);
    wl_shm_pool* pool = wl_shm_create_pool(globals.shm, fd, kBytes);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, kSide, kSide, kStride, WL_SHM_FORMAT_XRGB8888);

    xdg_wm_base_add_listener(globals.shell, &kShell, nullptr);
    wl_surface* surface = wl_compositor_create_surface(globals.compositor);
    xdg_surface* role = xdg_wm_base_get_xdg_surface(globals.shell, surface);
    xdg_surface_add_listener(role, &kSurface, nullptr);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(role);
    xdg_toplevel_set_title(toplevel, "player");
    zwp_idle_inhibit_manager_v1_create_inhibitor(globals.inhibitors, surface);
    wl_surface_commit(surface);
    wl_display_roundtrip(display);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_commit(surface);
    while (wl_display_dispatch(display) != -1) {
    }
    return Fail("the compositor went away");
}

// What KWin said of an output configuration: nothing yet, applied or
// failed.
enum class Outcome : std::uint8_t { Waiting, Applied, Failed };

void Applied(void* data, kde_output_configuration_v2* /*configuration*/)
{
    *static_cast<Outcome*>(data) = Outcome::Applied;
}

void Refused(void* data, kde_output_configuration_v2* /*configuration*/)
{
    *static_cast<Outcome*>(data) = Outcome::Failed;
}

const kde_output_configuration_v2_listener kConfiguration = {Applied, Refused};

// Applies `configuration`, made by `make`, and waits for KWin's answer.
template <class Make>
int Configure(wl_display* display, const Globals& globals, Make make, const std::string& failure)
{
    if (globals.outputManagement == nullptr || globals.outputs.empty()) {
        return Fail("the compositor gives this program no kde_output_management_v2 or no kde_output_device_v2");
    }
    kde_output_configuration_v2* configuration =
        kde_output_management_v2_create_configuration(globals.outputManagement);
    Outcome outcome = Outcome::Waiting;
    kde_output_configuration_v2_add_listener(configuration, &kConfiguration, &outcome);
    make(configuration);
    kde_output_configuration_v2_apply(configuration);
    while (outcome == Outcome::Waiting && wl_display_dispatch(display) != -1) {
    }
    kde_output_configuration_v2_destroy(configuration);
    wl_display_roundtrip(display);
    return outcome == Outcome::Applied ? 0 : Fail(failure);
}

// Every output at `factor`, as one configuration that KWin applies whole.
int SetScale(wl_display* display, const Globals& globals, const std::string& factor)
{
    char* end = nullptr;
    const double scale = std::strtod(factor.c_str(), &end);
    if (end == factor.c_str() || *end != '\0' || !(scale > 0 && scale <= 4)) {
        return Fail("not a scale from 0 to 4: " + factor);
    }
    return Configure(
        display, globals,
        [&](kde_output_configuration_v2* configuration) {
            for (kde_output_device_v2* output : globals.outputs) {
                kde_output_configuration_v2_scale(configuration, output, wl_fixed_from_double(scale));
            }
        },
        "KWin did not apply the scale " + factor);
}

// The output of index `which` switched off.
int SwitchOff(wl_display* display, const Globals& globals, const std::string& which)
{
    const std::size_t index = std::strtoul(which.c_str(), nullptr, 10);
    if (which.empty() || which.find_first_not_of("0123456789") != std::string::npos ||
        (!globals.outputs.empty() && index >= globals.outputs.size())) {
        return Fail("no output of index " + which + " among " + std::to_string(globals.outputs.size()));
    }
    return Configure(
        display, globals,
        [&](kde_output_configuration_v2* configuration) {
            kde_output_configuration_v2_enable(configuration, globals.outputs[index], 0);
        },
        "KWin did not switch off output " + which);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool configures = argc == 3 && (std::string(argv[1]) == "scale" || std::string(argv[1]) == "off");
    if (argc != 2 && !configures) {
        std::fputs("usage: kwin_client key|escape|q|click|wheel|touch|move|jitter|inhibit|scale FACTOR|off INDEX\n",
                   stderr);
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return Fail("no Wayland compositor to connect to");
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &globals);
    wl_display_roundtrip(display);
    const std::string what = argv[1];
    if (what == "inhibit") {
        return Inhibit(display, globals);
    }
    if (configures) {
        const int status = what == "scale" ? SetScale(display, globals, argv[2]) : SwitchOff(display, globals, argv[2]);
        wl_display_disconnect(display);
        return status;
    }
    if (globals.fakeInput == nullptr) {
        return Fail("the compositor gives this program no org_kde_kwin_fake_input");
    }
    const int status = SendInput(display, globals.fakeInput, what);
    wl_display_disconnect(display);
    return status;
}
