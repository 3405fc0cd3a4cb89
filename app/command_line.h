// What the program's command line asks for, in the conventions of where it
// runs: the options that X11 screen-saver hosts pass on Linux, and the
// arguments that Windows passes to a screen saver (particules.scr). With no
// arguments the program opens its window as designed (Linux), or its
// settings box (particules.scr).
#pragma once

#include "library/application.h"

#include <string>
#include <vector>

struct TCommandLine {
    enum class TAction : std::uint8_t { Animate, Help, Version, Settings, Error };
    TAction Action = TAction::Animate;
    // Animate: where the main window goes.
    TPlacement Placement;
    // Animate, a screen saver: the seconds the seat must be idle before
    // each showing (--idle), or 0 to show it at once, once.
    unsigned IdleSeconds = 0;
    // Error: what was wrong, naming the argument, in one line.
    std::string Message;
};

// --root, --window-id ID, --fullscreen, --saver [--idle SECONDS], --help and
// --version, each also with one dash. `screenSaverWindow` is XSCREENSAVER_WINDOW's value, or nullptr
// when it is unset: --root draws in that window, else in the screen's root
// window (TKind::Root).
TCommandLine ParseUnixCommandLine(const std::vector<std::string>& arguments, const char* screenSaverWindow);

// The Windows program's: --help (or -h, /?), --version, or nothing.
TCommandLine ParseWindowsCommandLine(const std::vector<std::string>& arguments);
const char* WindowsUsage();

// /s, /p HWND, /p:HWND, /c, /c:HWND, or nothing (the settings), any case;
// each also with a dash (-s), as many launchers pass them.
TCommandLine ParseScreenSaverCommandLine(const std::vector<std::string>& arguments);

// The Linux usage, a line for each option.
const char* UnixUsage();

inline constexpr char kVersion[] = "particules " PARTICULES_VERSION;

// --idle's bounds: a second, a day.
inline constexpr unsigned kFewestIdleSeconds = 1;
inline constexpr unsigned kMostIdleSeconds = 86400;
