// One form's SDL window, its frame and its canvas (sdl_window.h).
#include "sdl_window.h"

#include "pixels/changed_tiles.h"
#include "untouched_memory.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

namespace {

// The outer frame from the client area and the borders around it; a
// preview's is the screen's.
void UpdateFrame(SdlWindow& window)
{
    if (window.preview) {
        const SDL_Rect& screen = window.screenArea;
        window.frame = TFrame{screen.x, screen.y, screen.w, screen.h};
        return;
    }
    if (window.part.w > 0) {
        window.frame = TFrame{window.x + window.part.x, window.y + window.part.y, window.part.w, window.part.h};
        return;
    }
    window.frame = TFrame{window.x - window.left, window.y - window.top, window.width + window.left + window.right,
                          window.height + window.top + window.bottom};
}

// The canvas at the screen's size (kept as it is when that has not
// changed), and the picture shrunk into the window surface where its rows
// have no gap, else into memory of its own that is blitted to it.
void ResizePreview(SdlWindow& window)
{
    PixelSurface& surface = window.target.surface;
    const SDL_Rect& screen = window.screenArea;
    if (surface.Width() != screen.w || surface.Height() != screen.h) {
        surface.Resize(screen.w, screen.h);
    }
    FreeCanvas(window);
    window.screen = nullptr;
    window.screenSegment = 0;
    SDL_Surface* shown = SDL_GetWindowSurface(window.sdl);
    if (shown != nullptr && shown->format->format == SDL_PIXELFORMAT_RGB888 && shown->pitch == shown->w * 4 &&
        shown->w == window.width && shown->h == window.height) {
        window.screen = shown->pixels;
    } else if (window.width > 0 && window.height > 0) {
        window.shrunk.assign(static_cast<std::size_t>(window.width) * static_cast<std::size_t>(window.height), 0);
        window.source = SDL_CreateRGBSurfaceWithFormatFrom(window.shrunk.data(), window.width, window.height, 32,
                                                           window.width * 4, SDL_PIXELFORMAT_RGB888);
        if (window.source == nullptr) {
            throw EPlatformError(std::string("cannot make the preview's canvas: ") + SDL_GetError());
        }
    }
    window.view.Resize(surface.Width(), surface.Height(), window.width, window.height);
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
    if (window.preview) {
        ResizePreview(window);
        return;
    }
    PixelSurface& surface = window.target.surface;
    SDL_Surface* screen = SDL_GetWindowSurface(window.sdl);
    // The form's part of the window, and the black around it anew.
    const int width = window.part.w > 0 ? window.part.w : window.width;
    const int height = window.part.w > 0 ? window.part.h : window.height;
    window.black = window.part.w > 0;
    if (window.part.w == 0 && screen != nullptr && screen->format->format == SDL_PIXELFORMAT_RGB888 &&
        screen->pitch == screen->w * 4 && screen->w == window.width && screen->h == window.height) {
        // The canvas is there already, its picture whole.
        const unsigned long segment = SharedSegmentAt(screen->pixels);
        if (segment != 0 && segment == window.screenSegment && screen->pixels == surface.Pixels() &&
            screen->w == surface.Width() && screen->h == surface.Height()) {
            return;
        }
        // A segment that SDL has just made is black already: filling it
        // would touch every page of a screen, where the animation touches
        // some.
        const bool fresh =
            segment != 0 && segment != window.screenSegment &&
            Untouched(screen->pixels, static_cast<std::size_t>(screen->pitch) * static_cast<std::size_t>(screen->h));
        FreeCanvas(window);
        window.screen = screen->pixels;
        window.screenSegment = segment;
        auto* const pixels = static_cast<std::uint32_t*>(screen->pixels);
        if (fresh) {
            surface.AttachZeroed(pixels, screen->w, screen->h);
        } else {
            surface.Attach(pixels, screen->w, screen->h);
        }
        return;
    }
    if (window.screen != nullptr || width != surface.Width() || height != surface.Height()) {
        window.screen = nullptr;
        window.screenSegment = 0;
        surface.Resize(width, height);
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

void Expose(SdlWindow& window)
{
    PixelSurface& surface = window.target.surface;
    if (window.preview) {
        window.view.Resize(surface.Width(), surface.Height(), window.width, window.height);
        surface.Changes().MarkAll();
        return;
    }
    surface.Clear();
    window.black = window.part.w > 0;
}

void Present(SdlWindow& window)
{
    PixelSurface& surface = window.target.surface;
    if (!surface.Changed() || !window.shown || window.unmapped || window.minimised || window.covered) {
        return;
    }
    // SDL makes a new window surface when the window's size has changed,
    // freeing the old one only here: a canvas drawn into the old one starts
    // again, black, in the new one.
    SDL_Surface* screen = SDL_GetWindowSurface(window.sdl);
    const int width = window.preview ? window.width : surface.Width();
    const int height = window.preview ? window.height : surface.Height();
    if (window.screen != nullptr &&
        (screen == nullptr || screen->pixels != window.screen || screen->w != width || screen->h != height)) {
        ResizeCanvas(window);
        screen = SDL_GetWindowSurface(window.sdl);
    }
    window.rects.clear();
    window.runs.clear();
    if (window.preview) {
        std::uint32_t* into = window.screen != nullptr ? static_cast<std::uint32_t*>(window.screen)
                              : window.shrunk.empty()  ? nullptr
                                                       : window.shrunk.data();
        if (into == nullptr) {
            return;
        }
        window.view.Shrink(surface, into, window.runs);
    } else {
        surface.TakeChanges([&](const PixelRect& r) { window.runs.push_back(r); });
        JoinRuns(window.runs);
    }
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
        if (window.black) {
            SDL_FillRect(screen, nullptr, 0);
        }
        for (SDL_Rect& rect : window.rects) {
            SDL_Rect target{rect.x + window.part.x, rect.y + window.part.y, rect.w, rect.h};
            SDL_BlitSurface(window.source, &rect, screen, &target);
            rect = target;
        }
    }
    if (window.black) {
        window.black = false;
        SDL_UpdateWindowSurface(window.sdl);
        return;
    }
    SDL_UpdateWindowSurfaceRects(window.sdl, window.rects.data(), static_cast<int>(window.rects.size()));
}

}  // namespace platform
