// A screen saver's preview in the settings' little window (the host): a
// child window covering the host's client area, or, under Wine, which
// shows no window of one process inside another's, a window of its own
// that is kept over that area and owned by the host, so above it and gone
// with it.
#pragma once

#include "windows_api.h"

namespace platform {

// Whether the preview must be kept over its host rather than in it.
bool PreviewOverHost();

// The host's client area in screen coordinates.
RECT HostClientArea(HWND host);

// Moves and sizes `preview`, kept over `host`, to the host's client area
// where it has moved or changed size since `now` (the preview's own outer
// rectangle). False when the host is gone.
bool FollowHost(HWND preview, HWND host, const RECT& now);

}  // namespace platform
