// Escape and q, read through the keymap, a click and a touch, ending a
// Wayland full screen (leaving_input.h).
#include "leaving_input.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>

namespace platform {

// Sets `left_` when the user presses Escape, q or a pointer button, or touches the screen.
// LeavingInput gives these listeners to its SeatDevices with itself as their data, which InputOf
// casts back. Keys need a keymap first: Keymap builds the xkb state, Modifiers keeps it current
// and Key looks the symbol up in it, so until then they are ignored, while clicks and touches
// count at once. No handler clears the flag.
struct LeavingInputEvents {
    static LeavingInput& InputOf(void* data) { return *static_cast<LeavingInput*>(data); }

    static void Button(void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
                       std::uint32_t /*button*/, std::uint32_t state)
    {
        // Only the press counts, so letting go of a button that was already down does not leave.
        if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
            InputOf(data).left_ = true;
        }
    }

    static void Touched(void* data, wl_touch* /*touch*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
                        wl_surface* /*surface*/, std::int32_t /*id*/, wl_fixed_t /*x*/, wl_fixed_t /*y*/)
    {
        InputOf(data).left_ = true;
    }

    static void Keymap(void* data, wl_keyboard* /*keyboard*/, std::uint32_t format, int fd, std::uint32_t size)
    {
        LeavingInput& keys = InputOf(data);
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && keys.context_ != nullptr) {
            void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (text != MAP_FAILED) {
                xkb_keymap* keymap = xkb_keymap_new_from_string(keys.context_, static_cast<const char*>(text),
                                                                XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
                // The compiled keymap does not refer to the text, so the mapping can go at once.
                munmap(text, size);
                // A keymap that does not compile leaves the former one, with its state, in use.
                if (keymap != nullptr) {
                    // Both are null before the first keymap, which the unref functions accept.
                    xkb_state_unref(keys.state_);
                    xkb_keymap_unref(keys.keymap_);
                    keys.keymap_ = keymap;
                    keys.state_ = xkb_state_new(keymap);
                }
            }
        }
        // The descriptor is the program's own whatever the format, so it is closed on every path;
        // otherwise each keymap sent would use one up.
        close(fd);
    }

    static void Key(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
                    std::uint32_t key, std::uint32_t state)
    {
        LeavingInput& keys = InputOf(data);
        if (state != WL_KEYBOARD_KEY_STATE_PRESSED || keys.state_ == nullptr) {
            return;
        }
        // The keymap's codes are the evdev codes plus 8.
        const xkb_keysym_t symbol = xkb_state_key_get_one_sym(keys.state_, key + 8);
        // The symbol counts, not the key's place: evdev code 16, looked up as 24, gives q on a US
        // layout but a on a French one. With Shift it gives Q, which does not leave.
        if (symbol == XKB_KEY_Escape || symbol == XKB_KEY_q) {
            keys.left_ = true;
        }
    }

    static void Modifiers(void* data, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t depressed,
                          std::uint32_t latched, std::uint32_t locked, std::uint32_t group)
    {
        LeavingInput& keys = InputOf(data);
        if (keys.state_ != nullptr) {
            // The compositor sends one layout number, the effective one, so it goes in as the
            // locked layout and the other two are 0.
            xkb_state_update_mask(keys.state_, depressed, latched, locked, 0, 0, group);
        }
    }

    // Bound at version 1: the later versions' events never come.
    static inline const wl_keyboard_listener kKeyboard = [] {
        wl_keyboard_listener listener{};
        listener.keymap = Keymap;
        listener.enter = ignored::KeyboardEntered;
        listener.leave = ignored::KeyboardLeft;
        listener.key = Key;
        listener.modifiers = Modifiers;
        return listener;
    }();
    // Events of no interest still need handlers, since libwayland aborts on a null one.
    static inline const wl_pointer_listener kPointer = [] {
        wl_pointer_listener listener{};
        listener.enter = ignored::PointerEntered;
        listener.leave = ignored::PointerLeft;
        listener.motion = ignored::PointerMoved;
        listener.button = Button;
        listener.axis = ignored::Wheel;
        return listener;
    }();
    static inline const wl_touch_listener kTouch = [] {
        wl_touch_listener listener{};
        listener.down = Touched;
        listener.up = ignored::TouchUp;
        listener.motion = ignored::TouchMoved;
        listener.frame = ignored::TouchFrame;
        listener.cancel = ignored::TouchCancelled;
        return listener;
    }();
};

// A context that could not be made is no error here: Keymap then compiles nothing, and a click or
// a touch still leaves.
LeavingInput::LeavingInput(wl_seat* seat, bool& left)
    : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)), left_(left),
      devices_(seat,
               SeatDevices::Listeners{.keyboard = &LeavingInputEvents::kKeyboard,
                                      .pointer = &LeavingInputEvents::kPointer,
                                      .touch = &LeavingInputEvents::kTouch},
               this)
{
}

// Without a keymap, `state_` and `keymap_` are still null here, which xkbcommon allows.
LeavingInput::~LeavingInput()
{
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

}  // namespace platform
