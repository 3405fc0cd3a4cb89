// The input that ends a screen saver's full screen on Windows: any key,
// any mouse button, or a move of the mouse by more than a jitter
// (saver_pointer.h).
#pragma once

#include "shared/saver_pointer.h"

#include "windows_api.h"

namespace platform {

// Whether `message` ends the saver; `pointer` keeps where the mouse first
// was. Any other message is not the saver's.
bool EndsTheScreenSaver(SaverPointer& pointer, UINT message, LPARAM lParam);

}  // namespace platform
