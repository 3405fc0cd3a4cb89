// A seat's keyboard, pointer and touch, for the input that ends a saver or
// a full screen: each asked for as the seat gains it and let go as the
// seat loses it (a device that goes leaves its object inert, so the next
// one is asked for anew), each with the listener given. And the events
// that such listeners leave alone.
#pragma once

#include <wayland-client.h>

#include <cstdint>

namespace platform {

class SeatDevices {
public:
    struct Listeners {
        const wl_keyboard_listener* keyboard;
        const wl_pointer_listener* pointer;
        const wl_touch_listener* touch;
    };

    // Listens to `seat`, which outlives this and has no other listener, and
    // gives `data` to the devices' listeners. Never fails.
    SeatDevices(wl_seat* seat, const Listeners& listeners, void* data);
    ~SeatDevices();
    SeatDevices(const SeatDevices&) = delete;
    SeatDevices& operator=(const SeatDevices&) = delete;

    // Whether the seat has a keyboard now.
    bool HasKeyboard() const { return keyboard_ != nullptr; }
    // The seat's pointer now; null while it has none.
    wl_pointer* Pointer() const { return pointer_; }

private:
    static void Changed(void* data, wl_seat* seat, std::uint32_t capabilities);

    Listeners listeners_;
    void* data_;
    wl_keyboard* keyboard_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_touch* touch_ = nullptr;
};

// Events that a listener leaves alone. Keymap() closes the keymap's file.
namespace ignored {

void Keymap(void* data, wl_keyboard* keyboard, std::uint32_t format, int fd, std::uint32_t size);
void KeyboardEntered(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface, wl_array* keys);
void KeyboardLeft(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface);
void Modifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t depressed, std::uint32_t latched,
               std::uint32_t locked, std::uint32_t group);
void PointerEntered(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                    wl_fixed_t y);
void PointerLeft(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface);
void PointerMoved(void* data, wl_pointer* pointer, std::uint32_t time, wl_fixed_t x, wl_fixed_t y);
void Wheel(void* data, wl_pointer* pointer, std::uint32_t time, std::uint32_t axis, wl_fixed_t value);
void TouchUp(void* data, wl_touch* touch, std::uint32_t serial, std::uint32_t time, std::int32_t id);
void TouchMoved(void* data, wl_touch* touch, std::uint32_t time, std::int32_t id, wl_fixed_t x, wl_fixed_t y);
void TouchFrame(void* data, wl_touch* touch);
void TouchCancelled(void* data, wl_touch* touch);

}  // namespace ignored

}  // namespace platform
