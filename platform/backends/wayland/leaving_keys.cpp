// Escape and q, read through the keymap, ending a Wayland full screen
// (leaving_keys.h).
#include "leaving_keys.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>

namespace platform {

// Turns a seat's keyboard events into one flag, set when Escape or q goes down. The constructor
// registers for the seat's capabilities; these create or destroy the keyboard object, whose keymap
// event builds the xkb state that modifier events update and key presses are looked up in. Every
// callback gets the LeavingKeys object back through its data pointer. Until a keymap has compiled
// there is no state, and keys and modifiers are ignored.
struct LeavingKeyEvents {
    static LeavingKeys& KeysOf(void* data) { return *static_cast<LeavingKeys*>(data); }

    static void Seat(void* data, wl_seat* seat, std::uint32_t capabilities)
    {
        LeavingKeys& keys = KeysOf(data);
        const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
        // A keyboard that goes (its last device unplugged) leaves its object
        // inert: the next one is asked for anew.
        if (!keyboard && keys.keyboard_ != nullptr) {
            wl_keyboard_destroy(keys.keyboard_);
            keys.keyboard_ = nullptr;
        }
        // Capabilities may be announced again while the keyboard is still there; the null check
        // keeps the one object instead of making a second.
        if (keyboard && keys.keyboard_ == nullptr) {
            keys.keyboard_ = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(keys.keyboard_, &kKeyboard, &keys);
        }
    }

    static void Keymap(void* data, wl_keyboard* /*keyboard*/, std::uint32_t format, int fd, std::uint32_t size)
    {
        LeavingKeys& keys = KeysOf(data);
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && keys.context_ != nullptr) {
            void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (text != MAP_FAILED) {
                xkb_keymap* keymap = xkb_keymap_new_from_string(keys.context_, static_cast<const char*>(text),
                                                                XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
                // The compiled keymap keeps no pointer into the text, so the mapping can go at
                // once, whether or not compiling succeeded.
                munmap(text, size);
                // A keymap that fails to compile leaves the previous one and its state in use.
                if (keymap != nullptr) {
                    // On the first keymap both old pointers are null, which the unref functions
                    // accept.
                    xkb_state_unref(keys.state_);
                    xkb_keymap_unref(keys.keymap_);
                    keys.keymap_ = keymap;
                    keys.state_ = xkb_state_new(keymap);
                }
            }
        }
        // The event hands over ownership of the descriptor, so it is closed on every path, also
        // for a format that is not read.
        close(fd);
    }

    static void Key(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
                    std::uint32_t key, std::uint32_t state)
    {
        LeavingKeys& keys = KeysOf(data);
        if (state != WL_KEYBOARD_KEY_STATE_PRESSED || keys.state_ == nullptr) {
            return;
        }
        // The keymap's codes are the evdev codes plus 8.
        const xkb_keysym_t symbol = xkb_state_key_get_one_sym(keys.state_, key + 8);
        if (symbol == XKB_KEY_Escape || symbol == XKB_KEY_q) {
            keys.left_ = true;
        }
    }

    static void Modifiers(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t depressed,
                          std::uint32_t latched, std::uint32_t locked, std::uint32_t group)
    {
        LeavingKeys& keys = KeysOf(data);
        if (keys.state_ != nullptr) {
            // The protocol sends a single effective layout, so it goes in as the locked one and
            // the depressed and latched layouts stay 0.
            xkb_state_update_mask(keys.state_, depressed, latched, locked, 0, 0, group);
        }
    }

    // Keys already held when the focus arrives are not looked at, so only a later press counts.
    // The handler must still exist: libwayland aborts on an event whose listener entry is null.
    static void Entered(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, wl_surface* /*surface*/,
                        wl_array* /*keys*/)
    {
    }

    static void Left(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, wl_surface* /*surface*/) {}

    // Bound at version 1: the later versions' events never come.
    static inline const wl_keyboard_listener kKeyboard = [] {
        wl_keyboard_listener listener{};
        listener.keymap = Keymap;
        listener.enter = Entered;
        listener.leave = Left;
        listener.key = Key;
        listener.modifiers = Modifiers;
        return listener;
    }();
    static inline const wl_seat_listener kSeat = [] {
        wl_seat_listener listener{};
        listener.capabilities = Seat;
        return listener;
    }();
};

LeavingKeys::LeavingKeys(wl_seat* seat, bool& left) : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)), left_(left)
{
    wl_seat_add_listener(seat, &LeavingKeyEvents::kSeat, this);
}

LeavingKeys::~LeavingKeys()
{
    if (keyboard_ != nullptr) {
        wl_keyboard_destroy(keyboard_);
    }
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

}  // namespace platform
