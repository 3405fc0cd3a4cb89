// The screen saver's keyboard rule, fed the enters and leaves that sway,
// mutter and KWin send (their serials as WAYLAND_DEBUG=1 logged them, the
// times those of the program's clock): a hand-over between the saver's
// own surfaces keeps it, the keyboard given to anything else ends it.
#include "shared/saver_keyboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

using platform::SaverKeyboard;
using Surface = SaverKeyboard::Surface;

// One keyboard event: an enter or a leave of `surface`, with its serial, at
// `at` ms.
struct Event {
    bool enter;
    Surface surface;
    std::uint32_t serial;
    SaverKeyboard::Time at;
};

Event Enter(Surface surface, std::uint32_t serial, SaverKeyboard::Time at)
{
    return {true, surface, serial, at};
}

Event Leave(Surface surface, std::uint32_t serial, SaverKeyboard::Time at)
{
    return {false, surface, serial, at};
}

// What a compositor sent, the saver shown at 1000 ms on a seat with a
// keyboard, and whether the keyboard is lost at `askedAt`.
struct Order {
    const char* name;
    std::vector<Event> events;
    SaverKeyboard::Time askedAt;
    bool lost;
};

void PrintTo(const Order& order, std::ostream* out)
{
    *out << order.name;
}

class SaverKeyboardOrders : public testing::TestWithParam<Order> {};

TEST_P(SaverKeyboardOrders, SayWhetherTheKeyboardWentElsewhere)
{
    SaverKeyboard keyboard;
    keyboard.Shown(1000);
    for (const Event& event : GetParam().events) {
        // The backend looks after every burst of events.
        EXPECT_FALSE(keyboard.Lost(event.at, true)) << "before the event at " << event.at;
        if (event.enter) {
            keyboard.Entered(event.surface, event.serial);
        } else {
            keyboard.Left(event.surface, event.serial, event.at);
        }
    }
    EXPECT_EQ(keyboard.Lost(GetParam().askedAt, true), GetParam().lost);
}

constexpr Surface kAnimation = Surface::Animation;
constexpr Surface kCover = Surface::Cover;

INSTANTIATE_TEST_SUITE_P(
    Compositors, SaverKeyboardOrders,
    testing::Values(
        // sway 1.7 leaves the animation and enters it again at once.
        Order{"SwayMonitorPluggedIn",
              {Enter(kAnimation, 187, 1010), Leave(kAnimation, 190, 3000), Enter(kAnimation, 191, 3000)},
              9000,
              false},
        Order{"SwayWindowOpens",
              {Enter(kAnimation, 356, 1010), Leave(kAnimation, 361, 3000), Enter(kAnimation, 362, 3000)},
              9000,
              false},
        Order{"SwayWorkspaceChanged",
              {Enter(kAnimation, 383, 1010), Leave(kAnimation, 385, 3000), Enter(kAnimation, 386, 3000)},
              9000,
              false},
        // Its lock screen on two outputs: the keyboard goes to the lock's
        // surface (serials the saver never sees), then back to the older
        // overlay surface.
        Order{"SwayLockOnTwoOutputs",
              {Enter(kAnimation, 220, 1010), Leave(kAnimation, 232, 3000), Enter(kAnimation, 233, 3000),
               Leave(kAnimation, 241, 3015), Enter(kAnimation, 248, 3015)},
              3020,
              true},
        // mutter gives the second monitor's cover the keyboard, then the
        // animation; or the animation first, then a cover.
        Order{"MutterHandsOverFromACover",
              {Enter(kCover, 1, 1060), Leave(kCover, 2, 1060), Enter(kAnimation, 3, 1060)},
              9000,
              false},
        Order{"MutterHandsOverToACover",
              {Enter(kAnimation, 1, 1060), Leave(kAnimation, 2, 1060), Enter(kCover, 3, 1060)},
              9000,
              false},
        // A shell dialog (the log-out one) takes the keyboard: no enter.
        Order{"MutterDialog",
              {Enter(kCover, 1, 1060), Leave(kCover, 2, 1060), Enter(kAnimation, 3, 1060), Leave(kAnimation, 4, 5000)},
              5000 + SaverKeyboard::kHandOver,
              true},
        // The keyboard left on a cover, then a dialog or the lock takes it.
        Order{"MutterDialogWhileACoverHasIt",
              {Enter(kAnimation, 1, 1060), Leave(kAnimation, 2, 1060), Enter(kCover, 3, 1060), Leave(kCover, 4, 5000)},
              5000 + SaverKeyboard::kHandOver,
              true},
        Order{"KwinLock",
              {Enter(kAnimation, 3, 1045), Leave(kAnimation, 6, 6380)},
              6380 + SaverKeyboard::kHandOver,
              true},
        // A leave is not yet the keyboard gone: its enter may follow.
        Order{"ALeaveWithinAHandOversTime",
              {Enter(kAnimation, 3, 1045), Leave(kAnimation, 6, 6380)},
              6380 + SaverKeyboard::kHandOver - 1,
              false},
        // The animation's old surface, destroyed as it moves to another
        // output, then its new one.
        Order{"TheAnimationsDestroyedSurface",
              {Enter(kAnimation, 10, 1010), Leave(Surface::Gone, 14, 4000), Enter(kAnimation, 17, 4100)},
              9000,
              false},
        // An enter of that destroyed surface holds nothing: the keyboard
        // must still come to the new one.
        Order{"AnEnterOfTheDestroyedSurface",
              {Enter(kAnimation, 10, 1010), Leave(kAnimation, 14, 4000), Enter(Surface::Gone, 15, 4000)},
              4000 + SaverKeyboard::kHandOver,
              true},
        Order{"SerialsThatWrapAround",
              {Enter(kAnimation, 4294967290u, 1010), Leave(kAnimation, 4294967295u, 3000), Enter(kAnimation, 0, 3000)},
              9000,
              false}),
    [](const testing::TestParamInfo<Order>& row) { return std::string(row.param.name); });

// A compositor that never gives the saver the keyboard, though the seat
// has one, has left it with what was up first (a lock screen): a second
// after the saver was shown, or after the seat got a keyboard.
TEST(SaverKeyboard, NeverGivenWhileTheSeatHasOneIsLostAfterASecond)
{
    SaverKeyboard keyboard;
    keyboard.Shown(1000);
    EXPECT_FALSE(keyboard.Lost(1500, false));
    EXPECT_FALSE(keyboard.Lost(5000, false)) << "no keyboard on the seat: nothing to lose";
    EXPECT_FALSE(keyboard.Lost(6000, true));
    EXPECT_FALSE(keyboard.Lost(6000 + SaverKeyboard::kFirstGiven - 1, true));
    EXPECT_TRUE(keyboard.Lost(6000 + SaverKeyboard::kFirstGiven, true));
    EXPECT_TRUE(keyboard.Lost(6000 + SaverKeyboard::kFirstGiven, false)) << "once lost, it stays lost";

    SaverKeyboard given;
    given.Shown(1000);
    EXPECT_FALSE(given.Lost(1000, true));
    given.Entered(Surface::Animation, 5);
    EXPECT_FALSE(given.Lost(9000, true));
}

// The animation made anew on another output has a second again to get
// the keyboard, and what the old surface's keyboard did is forgotten.
TEST(SaverKeyboard, TheAnimationMovedHasItsTimeAgain)
{
    SaverKeyboard keyboard;
    keyboard.Shown(1000);
    // The backend asks at every turn of its loop.
    EXPECT_FALSE(keyboard.Lost(1000, true));
    keyboard.Entered(Surface::Animation, 3);
    keyboard.Left(Surface::Animation, 4, 5000);
    keyboard.Moved(5100);
    EXPECT_FALSE(keyboard.Lost(5100 + SaverKeyboard::kFirstGiven - 1, true));
    EXPECT_TRUE(keyboard.Lost(5100 + SaverKeyboard::kFirstGiven, true)) << "never given to the new surface";

    SaverKeyboard moved;
    moved.Shown(1000);
    moved.Entered(Surface::Animation, 3);
    moved.Left(Surface::Animation, 4, 5000);
    moved.Moved(5100);
    moved.Entered(Surface::Animation, 9);
    EXPECT_FALSE(moved.Lost(9000, true));
}

}  // namespace
