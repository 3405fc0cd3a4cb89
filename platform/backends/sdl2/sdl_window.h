// One form's window under the SDL2 backend: its frame as SDL reports it,
// and its canvas, which is drawn straight into the window's surface where
// that surface has the canvas's layout, else in memory of its own that is
// blitted to it, and which is shown after every tick where it changed. A
// preview (a host window under 300 pixels tall, as screen-saver settings
// show savers in) is the form at the screen's size, shown shrunk to fit.
#pragma once

#include "contract/backend.h"
#include "pixels/pixel_canvas.h"
#include "pixels/shrunk_view.h"
#include "shared/saver_pointer.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform {

// A host window less tall than this is a screen saver's preview.
inline constexpr int kPreviewHeight = 300;

struct SdlWindow : Window {
    SDL_Window* sdl = nullptr;
    CanvasTarget target;
    // The window surface's pixels when the canvas draws straight into them.
    void* screen = nullptr;
    // The shared-memory segment that `screen` is, where it is one (0
    // else).
    unsigned long screenSegment = 0;
    // Otherwise the canvas's own pixels as SDL sees them, for blitting to
    // the window.
    SDL_Surface* source = nullptr;
    // The borders that the window manager reported around the client area.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // The client area's place and size as SDL last reported them; kept here
    // because particles read the frame at every step.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Where the window went (placement.h).
    TPlacement::TKind placement = TPlacement::TKind::Designed;
    bool shown = false;
    // Whether nobody can see it (visibility.h): nothing is presented then.
    bool unmapped = false;
    bool minimised = false;
    bool covered = false;
    // Its X window, once its covering is followed; 0 before.
    unsigned long x11 = 0;
    bool closed = false;
    // A screen saver's, which input ends.
    bool endsOnInput = false;
    SaverPointer pointer;
    // A saver's: whether its grab of the keyboard holds.
    bool keyboardHeld = false;
    // A saver over several monitors: the form is `part` of the window (the
    // first monitor's, in the window's pixels), its canvas blitted there,
    // and the rest of the window is black, drawn whole at the next
    // Present() where `black` says so. Empty: the form is the window.
    SDL_Rect part{};
    bool black = false;
    // A preview: the form's frame is `screenArea`, and the canvas, that
    // size, is shrunk into the window surface, or into `shrunk` where it
    // is blitted from.
    bool preview = false;
    SDL_Rect screenArea{};
    ShrunkView view;
    std::vector<std::uint32_t> shrunk;
    // Scratch space kept between ticks, so that showing one allocates
    // nothing.
    std::vector<PixelRect> runs;
    std::vector<SDL_Rect> rects;
};

// The client area's place and size, and the frame from them. Never fails.
void ReadGeometry(SdlWindow& window);

// The borders around the client area, and the frame from them, where the
// window manager has reported them; else they stay as they were.
void ReadBorders(SdlWindow& window);

// Makes the canvas the client area's size, black: the window surface's own
// memory where it can be (X11's usual layout), else memory of its own.
// Throws EPlatformError when SDL cannot wrap that memory for the blit.
void ResizeCanvas(SdlWindow& window);

// Sends the parts of the canvas changed since the last call to the screen,
// once the window is shown, while somebody can see it. A window with no
// surface, or one that nobody sees, shows nothing, and its exposure erases
// what it missed. Throws as
// ResizeCanvas() does, when SDL has made the window a new surface.
void Present(SdlWindow& window);

// What an exposure of `window` leaves, shown at the next Present(): there
// is no paint handler, so what was exposed is erased in the background
// colour, and SDL does not say which part, so all of it is: the form's
// canvas, and the black around it on the other monitors. A preview's
// canvas is not its window: its whole picture is shown again, the canvas
// kept as it is. Never fails.
void Expose(SdlWindow& window);

// Frees what the canvas holds of SDL's. Never fails.
void FreeCanvas(SdlWindow& window);

}  // namespace platform
