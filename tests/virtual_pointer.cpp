// A mouse on a wlroots compositor's seat, for the tests: every real session
// has one beside its keyboard, and a compositor tells a client of the
// pointer only while its seat has one.
//
//     virtual_pointer hold
//         puts a pointer on the seat and nudges it by nothing, so that the
//         compositor places it over what is under it, until it is killed
//     virtual_pointer move|click|wheel
//         moves the pointer by 50 pixels, clicks its left button or turns
//         its wheel a step, and ends
//
// Status 1, with a line on standard error, when the compositor has no
// virtual pointers or the connection fails.
#include "wlr-virtual-pointer-unstable-v1-client.h"

#include <linux/input-event-codes.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
};

void Announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t /*version*/)
{
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals.seat == nullptr) {
        globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals.pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void Removed(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

const wl_registry_listener kRegistryListener{Announced, Removed};

int Fail(const char* why)
{
    std::fprintf(stderr, "virtual_pointer: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* what = argc == 2 ? argv[1] : "";
    const bool hold = std::strcmp(what, "hold") == 0;
    const bool move = std::strcmp(what, "move") == 0;
    const bool click = std::strcmp(what, "click") == 0;
    const bool wheel = std::strcmp(what, "wheel") == 0;
    if (!hold && !move && !click && !wheel) {
        return Fail("usage: virtual_pointer hold|move|click|wheel");
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return Fail("cannot connect to the Wayland display");
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    if (wl_display_roundtrip(display) < 0) {
        return Fail("the connection failed");
    }
    if (globals.pointers == nullptr) {
        return Fail("the compositor offers no virtual pointers (zwlr_virtual_pointer_manager_v1)");
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
    if (wl_display_roundtrip(display) < 0) {
        return Fail("the compositor refused the pointer");
    }
    // The compositor stamps input with its own clock: any time will do.
    if (click) {
        zwlr_virtual_pointer_v1_button(pointer, 0, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer);
        zwlr_virtual_pointer_v1_button(pointer, 1, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (wheel) {
        zwlr_virtual_pointer_v1_axis(pointer, 0, WL_POINTER_AXIS_VERTICAL_SCROLL, wl_fixed_from_int(10));
    } else {
        const wl_fixed_t by = wl_fixed_from_int(move ? 50 : 0);
        zwlr_virtual_pointer_v1_motion(pointer, 0, by, by);
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    if (wl_display_roundtrip(display) < 0) {
        return Fail("the compositor refused the input");
    }
    if (hold) {
        // Until killed: the pointer goes with the connection.
        while (wl_display_dispatch(display) >= 0) {
        }
        return Fail("the connection ended");
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
