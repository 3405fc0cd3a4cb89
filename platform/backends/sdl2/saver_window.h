// A screen saver's window under X11: one window over every monitor, which
// no window manager frames or stacks (override-redirect), so that no panel
// or bar shows through it, with the keyboard and the pointer its own, the
// animation on the first monitor and black on the others; and the input
// that ends it, or a full screen of the window's own.
#pragma once

#include <SDL.h>

namespace platform {

struct SdlWindow;

// Whether input `event` ends `window`. A saver's (endsOnInput) ends at a
// key, a mouse button, a touch, the wheel (X11's buttons 4 to 7), or a
// move of the pointer in its window past the jitter (saver_pointer.h); a
// full screen of the window's own at Escape or q, as the layout places
// them, or at a click or a touch, for a window manager that keeps the
// keyboard from a new window (mutter may). Any other event ends nothing.
bool InputEndsWindow(const SDL_Event& event, SdlWindow& window);

// The part of the screen that every monitor together covers.
SDL_Rect EveryMonitor();

// The first monitor's part of `area` (EveryMonitor()), in its own
// coordinates, where the saver's animation goes, black on the others; an
// empty rectangle where that is the whole of `area` (one monitor).
SDL_Rect FirstMonitorIn(const SDL_Rect& area);

// Where on the screen the saver's form is: the first monitor where there
// are several, else the one.
SDL_Rect SaverFormArea();

// Follows the monitors as they come and go: the saver's `window` is made
// to cover every monitor there is now, its animation on the first. Throws
// as ResizeCanvas() does.
void CoverEveryMonitor(SdlWindow& window);

// Creates the saver's window over `area`, hidden. Null, with SDL's error
// set, when it cannot be made.
SDL_Window* CreateSaverWindow(const char* title, const SDL_Rect& area);

// Whether another program holds the keyboard grabbed, as a screen locker
// does for as long as the screen is locked. False where it cannot be
// told (not X11).
bool KeyboardHeldElsewhere(SDL_Window* window);

// Once `window` is shown: raises it, gives it the input focus and grabs
// the keyboard, so that every key reaches it whatever had the focus, and
// hides the pointer. A keyboard that another program holds grabbed is
// tried for a moment, then left: the pointer still ends the saver.
void TakeTheInput(SDL_Window* window);

// Whether `event` says that another program's grab has taken the keyboard
// from `window`, as a screen locker's does when it locks, after
// TakeTheInput() grabbed it. `held` is the window's own, false at first:
// it records that grab.
bool LostTheKeyboard(const SDL_Event& event, SDL_Window* window, bool& held);

}  // namespace platform
