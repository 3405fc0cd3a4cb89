// The focus rule of a screen saver whose surfaces are handed the keyboard
// and the pointer by the compositor, as on Wayland: whether either has
// gone to something that is not the saver (a lock screen, a dialog, a
// window that now takes the keys), which the saver makes way for by
// ending, or is only moving between the saver's own surfaces.
//
// Compositors move the keyboard between a client's surfaces as a leave and
// an enter, each with the next serial of the display: sway leaves the
// animation and enters it again when a monitor is plugged in, a window
// opens or the workspace changes; mutter may give it to a cover first and
// then the animation, or the other way round. An enter whose serial comes
// right after the leave's is such a hand-over, whatever the surfaces: no
// other client was given the keyboard in between, which would have taken a
// serial. A leave that no enter follows within a moment, or an enter after
// serials that went to others (sway gives the keyboard back to the saver's
// older overlay surface while a lock screen's comes up), is the keyboard
// gone. And a compositor that never gives the saver the keyboard, though
// the seat has one, has given it to what was up first: a lock screen may
// keep it without any protocol telling of the lock.
//
// The pointer says less, and once more: sway 1.7 on one output tells of
// swaylock's keyboard as of a window opening, but takes the pointer away
// from every other client as the lock comes. A pointer that leaves the
// saver's surfaces with no enter of one of them within a moment has gone
// to what is now above the saver. Its serials are not compared: the
// compositor moves the keyboard in the same burst, taking serials between
// a leave and its enter. Nor need it ever come: compositors give the
// pointer only where it moves or something maps under it.
#pragma once

#include <cstdint>

namespace platform {

class SaverFocus {
public:
    // Times are TimerQueue's milliseconds.
    using Time = std::uint64_t;

    enum class Device : std::uint8_t { Keyboard, Pointer };

    // Whose surface an enter or a leave names: any of the saver's is the
    // same to the rule. One that the saver has destroyed already (the
    // animation's, made anew on another output), which Wayland sends as
    // none, neither holds the focus nor had it taken by anyone.
    enum class Surface : std::uint8_t { Animation, Cover, Gone };

    // How long the enter of a hand-over may take after its leave: they
    // come in one burst of events, which a busy machine may split.
    static constexpr Time kHandOver = 250;
    // How long a compositor may take to give a new surface the keyboard:
    // within the round trip that maps it, and a busy one a few frames.
    static constexpr Time kFirstGiven = 1000;

    explicit SaverFocus(Device device) : device_(device) {}

    // The device's focus entered `surface`, with the event's `serial`.
    void Entered(Surface surface, std::uint32_t serial);
    // It left `surface` at `now`, with the event's `serial`.
    void Left(Surface surface, std::uint32_t serial, Time now);
    // The saver was first shown at `now`: the compositor has from then on
    // to give it the keyboard. Later calls change nothing.
    void Shown(Time now);
    // The animation's surface was made anew at `now`, on another output:
    // what the device did before is forgotten, and the compositor has the
    // same time again to give it the keyboard.
    void Moved(Time now);
    // Whether the device has gone to something that is not the saver, at
    // `now`, the seat having a keyboard or not (`seatHasKeyboard`, which
    // the pointer's rule leaves alone); once it has, it stays gone. Never
    // fails.
    bool Lost(Time now, bool seatHasKeyboard);

private:
    Device device_;
    bool held_ = false;
    bool came_ = false;
    bool lost_ = false;
    std::uint32_t leftSerial_ = 0;
    // When the focus last left the saver's surfaces with no enter since;
    // when the saver was shown; since when the seat has had a keyboard: 0
    // for none.
    Time leftAt_ = 0;
    Time shownAt_ = 0;
    Time seatSince_ = 0;
};

}  // namespace platform
