// What the Win32 backend tells the user: the system's own text for a
// failure, and the message boxes that stand for a console in a program
// of the Windows subsystem.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The system's text for `error` (a GetLastError() value), in one line
// with no final full stop; "error N" where the system has none.
std::string SystemMessage(std::uint32_t error);

// Throws EPlatformError: `what` failed, and the system's text for the
// thread's last error.
[[noreturn]] void FailWith(const char* what);

// An error box titled `title` (null: the system's default). One at a
// time: the clock goes on while a box is up, and a tick that throws again
// would stack box on box; what comes while it is up is the same error,
// and the user is reading it. Never fails.
void ShowErrorBox(const char* title, const char* message);

// An information box titled `title`, returning once it is closed. Never
// fails: a box that cannot be shown is not shown.
void ShowMessageBox(const char* title, const char* text);

}  // namespace platform
