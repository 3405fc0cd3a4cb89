// One form's SDL window, its frame and its canvas (sdl_window.h).
#include "sdl_window.h"

#include "../changed_tiles.h"

#include <cstdint>
#include <string>

namespace platform {

namespace {

// The outer frame from the client area and the borders around it.
void UpdateFrame(SdlWindow& window)
{
    window.frame = TFrame{window.x - window.left, window.y - window.top, window.width + window.left + window.right,
                          window.height + window.top + window.bottom};
}

}  // namespace

void FreeCanvas(SdlWindow& window)
{
    if (window.source != nullptr) {
        SDL_FreeSurface(window.source);
        window.source = nullptr;
    }
}

void ReadGeometry(SdlWindow& window)
{
    SDL_GetWindowPosition(window.sdl, &window.x, &window.y);
    SDL_GetWindowSize(window.sdl, &window.width, &window.height);
    UpdateFrame(window);
}

void ReadBorders(SdlWindow& window)
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window.sdl, &top, &left, &bottom, &right) == 0) {
        window.left = left;
        window.top = top;
        window.right = right;
        window.bottom = bottom;
        UpdateFrame(window);
    }
}

// Straight into the surface only where its rows have no gap: the canvas's
// rows are its width apart.
void ResizeCanvas(SdlWindow& window)
{
    ReadGeometry(window);
    PixelSurface& surface = window.target.surface;
    SDL_Surface* screen = SDL_GetWindowSurface(window.sdl);
    if (screen != nullptr && screen->format->format == SDL_PIXELFORMAT_RGB888 && screen->pitch == screen->w * 4 &&
        screen->w == window.width && screen->h == window.height) {
        FreeCanvas(window);
        window.screen = screen->pixels;
        surface.Attach(static_cast<std::uint32_t*>(screen->pixels), screen->w, screen->h);
        return;
    }
    if (window.screen != nullptr || window.width != surface.Width() || window.height != surface.Height()) {
        window.screen = nullptr;
        surface.Resize(window.width, window.height);
        FreeCanvas(window);
        if (surface.Width() > 0 && surface.Height() > 0) {
            window.source =
                SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(surface.Pixels()), surface.Width(),
                                                   surface.Height(), 32, surface.Width() * 4, SDL_PIXELFORMAT_RGB888);
            if (window.source == nullptr) {
                throw EPlatformError(std::string("cannot make the window's canvas: ") + SDL_GetError());
            }
        }
    } else {
        surface.Clear();
    }
}

void Present(SdlWindow& window)
{
    PixelSurface& surface = window.target.surface;
    if (!surface.Changed() || !window.shown) {
        return;
    }
    // SDL makes a new window surface when the window's size has changed,
    // freeing the old one only here: a canvas drawn into the old one starts
    // again, black, in the new one.
    SDL_Surface* screen = SDL_GetWindowSurface(window.sdl);
    if (window.screen != nullptr && (screen == nullptr || screen->pixels != window.screen ||
                                     screen->w != surface.Width() || screen->h != surface.Height())) {
        ResizeCanvas(window);
        screen = SDL_GetWindowSurface(window.sdl);
    }
    window.rects.clear();
    window.runs.clear();
    surface.TakeChanges([&](const PixelRect& r) { window.runs.push_back(r); });
    JoinRuns(window.runs);
    for (const PixelRect& r : window.runs) {
        window.rects.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
    }
    if (screen == nullptr) {
        return;
    }
    if (window.screen == nullptr) {
        if (window.source == nullptr) {
            return;
        }
        for (SDL_Rect& rect : window.rects) {
            SDL_Rect target = rect;
            SDL_BlitSurface(window.source, &rect, screen, &target);
        }
    }
    SDL_UpdateWindowSurfaceRects(window.sdl, window.rects.data(), static_cast<int>(window.rects.size()));
}

}  // namespace platform
