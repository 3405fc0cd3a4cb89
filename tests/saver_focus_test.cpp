// The screen saver's focus rule, fed the enters and leaves that sway,
// mutter and KWin send (their serials as WAYLAND_DEBUG=1 logged them, the
// times those of the program's clock): a hand-over between the saver's
// own surfaces keeps it, the keyboard or the pointer given to anything
// else ends it.
#include "shared/saver_focus.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

using platform::SaverFocus;
using Device = SaverFocus::Device;
using Surface = SaverFocus::Surface;

// One event of the device: an enter or a leave of `surface`, with its serial, at
// `at` ms.
struct Event {
    bool enter;
    Surface surface;
    std::uint32_t serial;
    SaverFocus::Time at;
};

Event Enter(Surface surface, std::uint32_t serial, SaverFocus::Time at)
{
    return {true, surface, serial, at};
}

Event Leave(Surface surface, std::uint32_t serial, SaverFocus::Time at)
{
    return {false, surface, serial, at};
}

// What a compositor sent of the keyboard's or the pointer's focus, the
// saver shown at 1000 ms on a seat with a keyboard, and whether the device
// is lost at `askedAt`.
struct Order {
    const char* name;
    Device device;
    std::vector<Event> events;
    SaverFocus::Time askedAt;
    bool lost;
};

void PrintTo(const Order& order, std::ostream* out)
{
    *out << order.name;
}

class SaverFocusOrders : public testing::TestWithParam<Order> {};

TEST_P(SaverFocusOrders, SayWhetherTheDeviceWentElsewhere)
{
    SaverFocus focus(GetParam().device);
    focus.Shown(1000);
    EXPECT_FALSE(focus.Lost(1000, true));
    for (const Event& event : GetParam().events) {
        // The backend looks after every burst of events.
        EXPECT_FALSE(focus.Lost(event.at, true)) << "before the event at " << event.at;
        if (event.enter) {
            focus.Entered(event.surface, event.serial);
        } else {
            focus.Left(event.surface, event.serial, event.at);
        }
    }
    EXPECT_EQ(focus.Lost(GetParam().askedAt, true), GetParam().lost);
}

constexpr Device kKeyboard = Device::Keyboard;
constexpr Device kPointer = Device::Pointer;

constexpr Surface kAnimation = Surface::Animation;
constexpr Surface kCover = Surface::Cover;

INSTANTIATE_TEST_SUITE_P(
    Compositors, SaverFocusOrders,
    testing::Values(
        // sway 1.7 leaves the animation and enters it again at once.
        Order{"SwayMonitorPluggedIn",
              kKeyboard,
              {Enter(kAnimation, 187, 1010), Leave(kAnimation, 190, 3000), Enter(kAnimation, 191, 3000)},
              9000,
              false},
        Order{"SwayWindowOpens",
              kKeyboard,
              {Enter(kAnimation, 356, 1010), Leave(kAnimation, 361, 3000), Enter(kAnimation, 362, 3000)},
              9000,
              false},
        Order{"SwayWorkspaceChanged",
              kKeyboard,
              {Enter(kAnimation, 383, 1010), Leave(kAnimation, 385, 3000), Enter(kAnimation, 386, 3000)},
              9000,
              false},
        // Its lock screen on two outputs: the keyboard goes to the lock's
        // surface (serials the saver never sees), then back to the older
        // overlay surface.
        Order{"SwayLockOnTwoOutputs",
              kKeyboard,
              {Enter(kAnimation, 220, 1010), Leave(kAnimation, 232, 3000), Enter(kAnimation, 233, 3000),
               Leave(kAnimation, 241, 3015), Enter(kAnimation, 248, 3015)},
              3020,
              true},
        // mutter gives the second monitor's cover the keyboard, then the
        // animation; or the animation first, then a cover.
        Order{"MutterHandsOverFromACover",
              kKeyboard,
              {Enter(kCover, 1, 1060), Leave(kCover, 2, 1060), Enter(kAnimation, 3, 1060)},
              9000,
              false},
        Order{"MutterHandsOverToACover",
              kKeyboard,
              {Enter(kAnimation, 1, 1060), Leave(kAnimation, 2, 1060), Enter(kCover, 3, 1060)},
              9000,
              false},
        // A shell dialog (the log-out one) takes the keyboard: no enter.
        Order{"MutterDialog",
              kKeyboard,
              {Enter(kCover, 1, 1060), Leave(kCover, 2, 1060), Enter(kAnimation, 3, 1060), Leave(kAnimation, 4, 5000)},
              5000 + SaverFocus::kHandOver,
              true},
        // The keyboard left on a cover, then a dialog or the lock takes it.
        Order{"MutterDialogWhileACoverHasIt",
              kKeyboard,
              {Enter(kAnimation, 1, 1060), Leave(kAnimation, 2, 1060), Enter(kCover, 3, 1060), Leave(kCover, 4, 5000)},
              5000 + SaverFocus::kHandOver,
              true},
        Order{"KwinLock",
              kKeyboard,
              {Enter(kAnimation, 3, 1045), Leave(kAnimation, 6, 6380)},
              6380 + SaverFocus::kHandOver,
              true},
        // A leave is not yet the keyboard gone: its enter may follow.
        Order{"ALeaveWithinAHandOversTime",
              kKeyboard,
              {Enter(kAnimation, 3, 1045), Leave(kAnimation, 6, 6380)},
              6380 + SaverFocus::kHandOver - 1,
              false},
        // The animation's old surface, destroyed as it moves to another
        // output, then its new one.
        Order{"TheAnimationsDestroyedSurface",
              kKeyboard,
              {Enter(kAnimation, 10, 1010), Leave(Surface::Gone, 14, 4000), Enter(kAnimation, 17, 4100)},
              9000,
              false},
        // An enter of that destroyed surface holds nothing: the keyboard
        // must still come to the new one.
        Order{"AnEnterOfTheDestroyedSurface",
              kKeyboard,
              {Enter(kAnimation, 10, 1010), Leave(kAnimation, 14, 4000), Enter(Surface::Gone, 15, 4000)},
              4000 + SaverFocus::kHandOver,
              true},
        // sway 1.7's lock on one output: the keyboard as a window opening
        // has it (serials between went to swaylock's pointer and surface),
        // but the pointer taken from the saver, never given back.
        Order{"SwayLockOnOneOutput",
              kKeyboard,
              {Enter(kAnimation, 12, 1005), Leave(kAnimation, 18, 3000), Enter(kAnimation, 19, 3000)},
              9000,
              false},
        Order{"SwayLockOnOneOutputTakesThePointer",
              kPointer,
              {Enter(kAnimation, 9, 1005), Leave(kAnimation, 14, 3000)},
              3000 + SaverFocus::kHandOver,
              true},
        // The pointer from a cover to the animation, the keyboard moved in
        // the same burst: serials between, and still the saver's.
        Order{"APointerHandOverBesideTheKeyboards",
              kPointer,
              {Enter(kCover, 5, 1005), Leave(kCover, 7, 4000), Enter(kAnimation, 9, 4000)},
              9000,
              false},
        // A compositor gives the pointer only where it moves: one never
        // given is not lost.
        Order{"APointerNeverGiven", kPointer, {}, 9000, false},
        Order{"SerialsThatWrapAround",
              kKeyboard,
              {Enter(kAnimation, 4294967290u, 1010), Leave(kAnimation, 4294967295u, 3000), Enter(kAnimation, 0, 3000)},
              9000,
              false}),
    [](const testing::TestParamInfo<Order>& row) { return std::string(row.param.name); });

// A compositor that never gives the saver the keyboard, though the seat
// has one, has left it with what was up first (a lock screen): a second
// after the saver was shown, or after the seat got a keyboard.
TEST(SaverFocus, AKeyboardNeverGivenWhileTheSeatHasOneIsLostAfterASecond)
{
    SaverFocus keyboard(Device::Keyboard);
    keyboard.Shown(1000);
    EXPECT_FALSE(keyboard.Lost(1500, false));
    EXPECT_FALSE(keyboard.Lost(5000, false)) << "no keyboard on the seat: nothing to lose";
    EXPECT_FALSE(keyboard.Lost(6000, true));
    EXPECT_FALSE(keyboard.Lost(6000 + SaverFocus::kFirstGiven - 1, true));
    EXPECT_TRUE(keyboard.Lost(6000 + SaverFocus::kFirstGiven, true));
    EXPECT_TRUE(keyboard.Lost(6000 + SaverFocus::kFirstGiven, false)) << "once lost, it stays lost";

    SaverFocus given(Device::Keyboard);
    given.Shown(1000);
    EXPECT_FALSE(given.Lost(1000, true));
    given.Entered(Surface::Animation, 5);
    EXPECT_FALSE(given.Lost(9000, true));
}

// The animation made anew on another output has a second again to get
// the keyboard, and what the old surface's keyboard did is forgotten.
TEST(SaverFocus, TheAnimationMovedHasItsTimeAgain)
{
    SaverFocus keyboard(Device::Keyboard);
    keyboard.Shown(1000);
    // The backend asks at every turn of its loop.
    EXPECT_FALSE(keyboard.Lost(1000, true));
    keyboard.Entered(Surface::Animation, 3);
    keyboard.Left(Surface::Animation, 4, 5000);
    keyboard.Moved(5100);
    EXPECT_FALSE(keyboard.Lost(5100 + SaverFocus::kFirstGiven - 1, true));
    EXPECT_TRUE(keyboard.Lost(5100 + SaverFocus::kFirstGiven, true)) << "never given to the new surface";

    SaverFocus moved(Device::Keyboard);
    moved.Shown(1000);
    moved.Entered(Surface::Animation, 3);
    moved.Left(Surface::Animation, 4, 5000);
    moved.Moved(5100);
    moved.Entered(Surface::Animation, 9);
    EXPECT_FALSE(moved.Lost(9000, true));
}

}  // namespace
