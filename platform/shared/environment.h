// What backends read of the environment to choose a window system and
// find it (WAYLAND_DISPLAY, DISPLAY, SDL_VIDEODRIVER, ...).
#pragma once

namespace platform {

// Whether a variable's value, as getenv() gives it, says something: set,
// and not empty, as the shell's [ -n "$NAME" ] asks.
inline bool IsGiven(const char* value)
{
    return value != nullptr && *value != '\0';
}

}  // namespace platform
