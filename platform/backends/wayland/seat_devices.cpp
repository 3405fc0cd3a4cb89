// A seat's input devices (seat_devices.h).
#include "seat_devices.h"

#include <unistd.h>

namespace platform {

// Turns the seat's capability events into keyboard, pointer and touch objects served by the
// caller's listeners. The constructor only registers; a device is first asked for when the
// capabilities event is dispatched and Changed() compares its bits with the three device pointers,
// where null means not held. The empty handlers in ignored fill the slots of such listeners, since
// libwayland aborts when an event arrives for a null handler.
SeatDevices::SeatDevices(wl_seat* seat, const Listeners& listeners, void* data) : listeners_(listeners), data_(data)
{
    // Static because libwayland keeps the pointer to the listener, not a copy. One table serves
    // every instance, each reached through the data argument.
    static const wl_seat_listener seatListener = [] {
        wl_seat_listener listener{};
        listener.capabilities = Changed;
        return listener;
    }();
    wl_seat_add_listener(seat, &seatListener, this);
}

SeatDevices::~SeatDevices()
{
    // The seat itself is left alone, as it belongs to the caller.
    if (keyboard_ != nullptr) {
        wl_keyboard_destroy(keyboard_);
    }
    if (pointer_ != nullptr) {
        wl_pointer_destroy(pointer_);
    }
    if (touch_ != nullptr) {
        wl_touch_destroy(touch_);
    }
}

// The mask is the whole current set, not a difference. With keyboard and pointer held, pointer and
// touch bits (1 + 4 = 5) destroy the keyboard, keep the pointer and ask for touch.
void SeatDevices::Changed(void* data, wl_seat* seat, std::uint32_t capabilities)
{
    auto& devices = *static_cast<SeatDevices*>(data);
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool touch = (capabilities & WL_SEAT_CAPABILITY_TOUCH) != 0;
    if (!keyboard && devices.keyboard_ != nullptr) {
        wl_keyboard_destroy(devices.keyboard_);
        // Null again, so that a later gain passes the test below, HasKeyboard() says no and the
        // destructor does not destroy it twice.
        devices.keyboard_ = nullptr;
    }
    if (!pointer && devices.pointer_ != nullptr) {
        wl_pointer_destroy(devices.pointer_);
        devices.pointer_ = nullptr;
    }
    if (!touch && devices.touch_ != nullptr) {
        wl_touch_destroy(devices.touch_);
        devices.touch_ = nullptr;
    }
    // The null test keeps a repeated event from making a second keyboard. The listener goes on
    // before control returns to dispatching, so no event of the new object is missed.
    if (keyboard && devices.keyboard_ == nullptr) {
        devices.keyboard_ = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(devices.keyboard_, devices.listeners_.keyboard, devices.data_);
    }
    if (pointer && devices.pointer_ == nullptr) {
        devices.pointer_ = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(devices.pointer_, devices.listeners_.pointer, devices.data_);
    }
    if (touch && devices.touch_ == nullptr) {
        devices.touch_ = wl_seat_get_touch(seat);
        wl_touch_add_listener(devices.touch_, devices.listeners_.touch, devices.data_);
    }
}

namespace ignored {

void Keymap(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*format*/, int fd, std::uint32_t /*size*/)
{
    // The descriptor belongs to whoever handles the event, so each keymap would leak one if it
    // were not closed.
    close(fd);
}

void KeyboardEntered(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, wl_surface* /*surface*/,
                     wl_array* /*keys*/)
{
}

void KeyboardLeft(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, wl_surface* /*surface*/) {}

void Modifiers(void* /*data*/, wl_keyboard* /*keyboard*/, std::uint32_t /*serial*/, std::uint32_t /*depressed*/,
               std::uint32_t /*latched*/, std::uint32_t /*locked*/, std::uint32_t /*group*/)
{
}

void PointerEntered(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*serial*/, wl_surface* /*surface*/,
                    wl_fixed_t /*x*/, wl_fixed_t /*y*/)
{
}

void PointerLeft(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*serial*/, wl_surface* /*surface*/) {}

void PointerMoved(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*time*/, wl_fixed_t /*x*/, wl_fixed_t /*y*/)
{
}

void Wheel(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*time*/, std::uint32_t /*axis*/,
           wl_fixed_t /*value*/)
{
}

// Key presses, buttons and touch-downs have no empty handler here, so a listener brings its own
// for those.
void TouchUp(void* /*data*/, wl_touch* /*touch*/, std::uint32_t /*serial*/, std::uint32_t /*time*/, std::int32_t /*id*/)
{
}

void TouchMoved(void* /*data*/, wl_touch* /*touch*/, std::uint32_t /*time*/, std::int32_t /*id*/, wl_fixed_t /*x*/,
                wl_fixed_t /*y*/)
{
}

void TouchFrame(void* /*data*/, wl_touch* /*touch*/) {}

void TouchCancelled(void* /*data*/, wl_touch* /*touch*/) {}

}  // namespace ignored

}  // namespace platform
