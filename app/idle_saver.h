// The screen saver that stays (--saver --idle SECONDS): it waits until the
// seat has been idle that long, then shows the saver as --saver does, in a
// process of its own, and waits again once input has ended it, until
// SIGINT or SIGTERM. While it waits it holds no window, no canvas and no
// timer: the saver's process, with all of that, is gone.
#pragma once

// Runs the saver each time the seat has been idle for `seconds` (1 to
// 86400), starting this program again as `name` --saver. Set the
// Application's placement (a screen saver's) first: this connects to the
// window system itself, as Application->Initialize() does.
// A saver that a signal ended is said in one line on standard error, and
// the next idle time starts another.
// Returns the exit status: 0 once SIGINT or SIGTERM has ended it (and the
// saver showing then), or a failed saver's own. Throws
// platform::EPlatformError when the window system cannot tell when the
// seat is idle, and std::runtime_error when the saver cannot be started.
int RunWhenIdle(const char* name, unsigned seconds);
