// Whether the X11 seat is idle: the MIT-SCREEN-SAVER extension's count of
// the time since the last input (which XResetScreenSaver(), as video
// players call it, sets back to 0), read on a connection of its own.
#pragma once

namespace platform {

// Blocks until the seat has been idle for `seconds` seconds, with the
// user back since the last call returned (the first call: since the last
// input), and returns true; false as soon as SIGINT or SIGTERM comes.
// Sleeps until the idle time could be reached, then asks again. Throws
// EPlatformError when the display cannot be opened or has no
// MIT-SCREEN-SAVER extension.
bool WaitForX11Idle(unsigned seconds);

}  // namespace platform
