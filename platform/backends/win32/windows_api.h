// The Windows API as the Win32 backend's files include it: without the
// min and max macros, which would rename std::min and std::max, and
// without the rarely used parts. Include it after the library's own
// headers: its macros (DEFAULT_CHARSET, CreateWindow, ...) would rename
// what they declare.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
