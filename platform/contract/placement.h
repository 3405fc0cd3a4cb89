// Where a program's windows go: as their forms describe them, over the
// whole screen, or inside a window that is not theirs. The command line
// chooses; each backend places its windows so, as far as its window
// system has such a place, and declines (backend.h) where it has none.
#pragma once

#include <cstdint>

struct TPlacement {
    enum class TKind : std::uint8_t {
        // The window as its form describes it: its own frame, where Left
        // and Top say.
        Designed,
        // A borderless window of its own covering the screen; its size is
        // the form's, outer and client alike.
        FullScreen,
        // Inside a window of another program (a screen-saver host's), the
        // one that Host names: its size is the form's, outer and client
        // alike, and follows that window's resizes. The program never
        // moves, resizes, retitles or destroys it, and ends quietly when
        // it is destroyed.
        Inside,
        // Inside the screen's root window, the desktop behind every other
        // window, as Inside is in a host's: X11 names no other window so.
        Root,
    };
    TKind Kind = TKind::Designed;
    // Inside: the host window's native handle (an X11 window id, an HWND).
    std::uint64_t Host = 0;
    // FullScreen: a screen saver's own, over every monitor and every other
    // window, with no pointer, ending the program at a key, a click or a
    // move of the mouse.
    bool ScreenSaver = false;

    // Inside a window that is not the program's, the host's or the root.
    static bool InAnotherWindow(TKind kind) { return kind == TKind::Inside || kind == TKind::Root; }
    bool InAnotherWindow() const { return InAnotherWindow(Kind); }
};
