// The forms' window class and its window procedure: what each message
// does to a form's window (its frame, its canvas, its exposure, its end,
// a saver's input), and a tick, which is followed by showing what it drew.
#pragma once

#include "contract/backend.h"

// Last: it includes windows_api.h, whose macros would rename what the
// library's headers declare.
#include "win32_window.h"

namespace platform {

// Registers the forms' window class for `program`, and keeps the program
// in the state. Throws EPlatformError when the system refuses the class.
void RegisterFormClass(const Program& program);
// Unregisters it, once the last form is gone. Never fails.
void UnregisterFormClass();
// The class's name: the program's, or the library's where it names none.
const char* FormClassName();

// The monitors together, in the system's pixels: what a full screen and
// the saver cover. Never fails.
RECT VirtualScreen();

// Reads the window's outer frame from the system (a preview's is the
// screen's). Never fails.
void ReadFrame(Win32Window& window);
// Gives the canvas the client area's size (a preview's canvas is the
// screen's, shrunk into it). Throws EPlatformError when the canvas cannot
// be made.
void FitCanvas(Win32Window& window);
// Ends the window, and the message loop where it is the main one. Never
// fails.
void EndWith(Win32Window& window);

// One tick of `timer`: the previews follow their hosts, the timer ticks,
// and every window shows what changed. Never fails.
void Tick(ClockTimer& timer);
// While the system runs a loop of its own instead of Run()'s (a window
// moved or sized, a menu, a message box), a system timer of the thread's
// ticks the timers that are due, so that the clock goes on. Loops nest:
// the timer runs from the first start to the last end. Never fails.
void TickInSystemLoop(bool starting);

}  // namespace platform
