// The SDL2 backend: each form is a real window of the desktop, its canvas a
// pixel surface in memory that is shown after every tick, only where it
// changed.
//
// A form's Width and Height are its outer size: the client area plus the
// frame that the window manager reports, or the client area alone where
// there is no frame. The client area is sized to make the outer size what
// was asked. Placed full screen or in another program's window
// (application.h), the form's size is that window's, which only the window
// system or its owner changes; the backend follows it.
//
// SDL2 falls back to a video driver that shows nothing when no display can
// be opened; this backend refuses that, so that a missing display is an
// error the user sees instead of a program that runs unseen.

#include "../application.h"
#include "../backend.h"
#include "../pixel_canvas.h"
#include "../saver_pointer.h"
#include "../timer.h"
#include "../timer_queue.h"
#include "event_wait.h"
#include "host_window.h"
#include "saver_window.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace {

struct SdlWindow : Window {
    SDL_Window* sdl = nullptr;
    CanvasTarget target;
    // The window surface's pixels when the canvas draws straight into them.
    void* screen = nullptr;
    // Otherwise the canvas's own pixels as SDL sees them, for blitting to
    // the window.
    SDL_Surface* source = nullptr;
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
    // Where the window went (application.h): a window of its own framed as
    // designed, or covering the screen, or another program's.
    TPlacement::TKind placement = TPlacement::TKind::Designed;
    bool shown = false;
    bool closed = false;
    // A screen saver's, which input ends.
    bool endsOnInput = false;
    SaverPointer pointer;
};

SdlWindow& Of(Window* window)
{
    return *static_cast<SdlWindow*>(window);
}

Uint64 Now()
{
    return SDL_GetTicks64();
}

struct State {
    bool initialized = false;
    bool terminated = false;
    std::vector<SdlWindow*> windows;
    TimerQueue timers;
    // Scratch space kept between ticks, so that a tick allocates nothing.
    std::vector<PixelRect> runs;
    std::vector<SDL_Rect> rects;
};

// Never destroyed: forms and timers may be released by static destructors
// after everything else has gone.
State& TheState()
{
    static auto* const state = new State;
    return *state;
}

std::string SdlFailure(const char* what)
{
    return std::string(what) + ": " + SDL_GetError();
}

void FreeSource(SdlWindow& window)
{
    if (window.source != nullptr) {
        SDL_FreeSurface(window.source);
        window.source = nullptr;
    }
}

// The outer frame from the client area and the borders around it.
void UpdateFrame(SdlWindow& window)
{
    window.frame = TFrame{window.x - window.left, window.y - window.top, window.width + window.left + window.right,
                          window.height + window.top + window.bottom};
}

void ReadGeometry(SdlWindow& window)
{
    SDL_GetWindowPosition(window.sdl, &window.x, &window.y);
    SDL_GetWindowSize(window.sdl, &window.width, &window.height);
    UpdateFrame(window);
}

// A black canvas the size of the client area. Where the window surface has
// the canvas's layout and rows with no gap (X11's usual one), the canvas is
// that surface's memory and showing a tick copies nothing; otherwise it is
// memory of its own, blitted to the window.
void ResizeCanvas(SdlWindow& window)
{
    ReadGeometry(window);
    PixelSurface& surface = window.target.surface;
    SDL_Surface* screen = SDL_GetWindowSurface(window.sdl);
    if (screen != nullptr && screen->format->format == SDL_PIXELFORMAT_RGB888 && screen->pitch == screen->w * 4 &&
        screen->w == window.width && screen->h == window.height) {
        FreeSource(window);
        window.screen = screen->pixels;
        surface.Attach(static_cast<std::uint32_t*>(screen->pixels), screen->w, screen->h);
        return;
    }
    if (window.screen != nullptr || window.width != surface.Width() || window.height != surface.Height()) {
        window.screen = nullptr;
        surface.Resize(window.width, window.height);
        FreeSource(window);
        if (surface.Width() > 0 && surface.Height() > 0) {
            window.source =
                SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(surface.Pixels()), surface.Width(),
                                                   surface.Height(), 32, surface.Width() * 4, SDL_PIXELFORMAT_RGB888);
            if (window.source == nullptr) {
                throw EPlatformError(SdlFailure("cannot make the window's canvas"));
            }
        }
    } else {
        surface.Clear();
    }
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

// Sends the changed parts of the canvas to the screen.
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
    State& state = TheState();
    state.rects.clear();
    state.runs.clear();
    surface.TakeChanges([&](const PixelRect& r) { state.runs.push_back(r); });
    JoinRuns(state.runs);
    for (const PixelRect& r : state.runs) {
        state.rects.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
    }
    // A minimised window may have no surface: what it misses is erased by
    // the exposure that comes when it is shown again.
    if (screen == nullptr) {
        return;
    }
    if (window.screen == nullptr) {
        if (window.source == nullptr) {
            return;
        }
        for (SDL_Rect& rect : state.rects) {
            SDL_Rect target = rect;
            SDL_BlitSurface(window.source, &rect, screen, &target);
        }
    }
    SDL_UpdateWindowSurfaceRects(window.sdl, state.rects.data(), static_cast<int>(state.rects.size()));
}

SdlWindow* FindWindow(Uint32 id)
{
    for (SdlWindow* window : TheState().windows) {
        if (SDL_GetWindowID(window->sdl) == id) {
            return window;
        }
    }
    return nullptr;
}

void HandleWindowEvent(const SDL_WindowEvent& event)
{
    SdlWindow* window = FindWindow(event.windowID);
    if (window == nullptr) {
        return;
    }
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        ReadBorders(*window);
        ResizeCanvas(*window);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // No paint handler: what was exposed is erased in the background
        // colour. SDL does not say which part, so all of it is.
        window->target.surface.Clear();
        break;
    case SDL_WINDOWEVENT_MOVED:
        ReadBorders(*window);
        ReadGeometry(*window);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        window->closed = true;
        break;
    default:
        break;
    }
}

// A screen saver ends at a key, a click, or a move (saver_pointer.h); a
// full screen of the window's own, at Escape or q, as the layout places
// them.
bool EndsOnInput(const SDL_Event& event)
{
    const auto& windows = TheState().windows;
    switch (event.type) {
    case SDL_KEYDOWN:
        return std::any_of(windows.begin(), windows.end(), [&](const SdlWindow* w) {
            return w->endsOnInput || (w->placement == TPlacement::TKind::FullScreen &&
                                      (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_q));
        });
    case SDL_MOUSEBUTTONDOWN: {
        return std::any_of(windows.begin(), windows.end(), [](const SdlWindow* w) { return w->endsOnInput; });
    }
    case SDL_MOUSEMOTION: {
        SdlWindow* window = FindWindow(event.motion.windowID);
        return window != nullptr && window->endsOnInput && window->pointer.MovedTo(event.motion.x, event.motion.y);
    }
    default:
        return false;
    }
}

void HandleEvent(const SDL_Event& event)
{
    if (event.type == SDL_WINDOWEVENT) {
        HandleWindowEvent(event.window);
    } else if (event.type == SDL_QUIT || HostWindowGone(event) || EndsOnInput(event)) {
        TheState().terminated = true;
    }
}

void SetFrame(Window* handle, const TFrame& frame);

// Waits for the window manager to frame a newly shown window, then places
// and sizes it so that its outer frame is `frame`.
void FrameWindow(SdlWindow& window, const TFrame& frame)
{
    const Uint64 deadline = SDL_GetTicks64() + 1000;
    SDL_Event event;
    while (window.left + window.top + window.right + window.bottom == 0 && SDL_GetTicks64() < deadline) {
        if (SDL_WaitEventTimeout(&event, 20) != 0) {
            HandleEvent(event);
        }
        ReadBorders(window);
    }
    SetFrame(&window, frame);
}

bool Set(const char* value)
{
    return value != nullptr && *value != '\0';
}

// Why there is no X display to open, when DISPLAY is not set.
std::string NoDisplay(const TPlacement& placement)
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!Set(wayland)) {
        return "cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    if (placement.Kind == TPlacement::TKind::Inside) {
        return "cannot open a window: another program's window is an X11 window, and DISPLAY is not set";
    }
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); Set(driver) && std::strcmp(driver, "x11") == 0) {
        return "cannot open a window: SDL_VIDEODRIVER asks for X11, and DISPLAY is not set";
    }
    return std::string("cannot open a window: no Wayland compositor answers at WAYLAND_DISPLAY '") + wayland +
           "', and DISPLAY is not set";
}

// SDL_Init() for video, with what the libraries under it print on standard
// error held back: Xlib prints a refusing server's reason and a blank line
// of its own, beside the one line that the program says. True when SDL
// started; `said` is then empty and what was held back is let through,
// else it is the first line that was printed.
bool InitializeVideo(std::string& said)
{
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int held = memfd_create("particules-stderr", MFD_CLOEXEC);
    if (saved < 0 || held < 0 || dup2(held, STDERR_FILENO) < 0) {
        for (const int fd : {saved, held}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        return SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    std::array<char, 4096> chunk{};
    lseek(held, 0, SEEK_SET);
    for (ssize_t got = 0; (got = read(held, chunk.data(), chunk.size())) > 0;) {
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
    close(held);
    if (started) {
        std::fputs(text.c_str(), stderr);
        return true;
    }
    std::size_t start = text.find_first_not_of('\n');
    if (start != std::string::npos) {
        said = text.substr(start, text.find('\n', start) - start);
    }
    return false;
}

// ---- The contract ------------------------------------------------------

bool Open(const TPlacement& placement)
{
    State& state = TheState();
    if (state.initialized) {
        return true;
    }
    // The window's pixels go straight to the X server; an OpenGL renderer
    // would cost a software rasteriser's time and memory for a copy.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // This is the X11 backend: SDL's own Wayland driver has no window
    // surface without OpenGL, and Wayland is the Wayland backend's, tried
    // before this one. Another program's window is an X11 window whatever
    // the user's choice. A driver other than those two that the user names
    // in SDL_VIDEODRIVER is left to SDL.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool x11Only = !Set(chosen) || std::strcmp(chosen, "x11") == 0 || std::strcmp(chosen, "wayland") == 0 ||
                         placement.Kind == TPlacement::TKind::Inside;
    const char* display = std::getenv("DISPLAY");
    if (x11Only) {
        // Without a display named there is none to find, and SDL's probes
        // would only add their own complaints to the one line that says so.
        if (!Set(display)) {
            throw EPlatformError(NoDisplay(placement));
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    std::string said;
    if (!InitializeVideo(said)) {
        if (x11Only) {
            // The server's own reason, where Xlib printed one (a display
            // that needs authorisation says so); Xlib prints none when
            // nothing answers.
            throw EPlatformError(std::string("cannot open display ") + display + ": " +
                                 (!said.empty() ? said : std::string("no X server answers there")));
        }
        throw EPlatformError(SdlFailure("cannot open a window: no display could be opened"));
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
        std::strcmp(driver, "evdev") == 0) {
        SDL_Quit();
        throw EPlatformError(std::string("cannot open a window: no display (SDL's only video driver was '") +
                             (driver != nullptr ? driver : "none") + "', which shows nothing)");
    }
    if (std::strcmp(driver, "x11") == 0) {
        WatchTheDisplay();
    }
    state.initialized = true;
    return true;
}

void Close()
{
    State& state = TheState();
    if (state.initialized) {
        SDL_Quit();
        state.initialized = false;
    }
}

void Run(TForm& mainForm)
{
    State& state = TheState();
    SdlWindow& main = Of(mainForm.WindowHandle());
    // Another program's window is shown already, and is its own to frame.
    if (main.placement != TPlacement::TKind::Inside) {
        SDL_ShowWindow(main.sdl);
    }
    main.shown = true;
    if (main.endsOnInput) {
        TakeTheInput(main.sdl);
        // Where the pointer is now is where it first was.
        int x = 0;
        int y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        main.pointer.MovedTo(x - main.x, y - main.y);
    }
    if (main.placement == TPlacement::TKind::Designed) {
        FrameWindow(main, TFrame{mainForm.Left, mainForm.Top, mainForm.Width, mainForm.Height});
    }
    ResizeCanvas(main);

    EventWait events(main.sdl, HandleEvent);
    while (!state.terminated && !main.closed && !HostWindowGone()) {
        events.Wait(state.timers.Timeout(Now()));
        state.timers.TickDue(Now());
        for (SdlWindow* window : state.windows) {
            Present(*window);
        }
    }
}

void Terminate()
{
    TheState().terminated = true;
}

void ShowError(const char* message)
{
#ifdef __GLIBC__
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message);
#else
    std::fprintf(stderr, "%s\n", message);
#endif
}

void ShowMessage(const char* text)
{
    std::puts(text);
}

Window* CreateFormWindow(TForm& form, const TFrame& frame)
{
    auto window = std::make_unique<SdlWindow>();
    window->target.surface.SetLayout(PixelLayout::Xrgb);
    const TPlacement& placement = Application->Placement;
    window->placement = placement.Kind;
    std::uint64_t host = 0;
    switch (placement.Kind) {
    case TPlacement::TKind::Inside:
        host = FindHostWindow(placement.Host);
        // SDL takes the X window's id in a pointer.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        window->sdl = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(host)));
        break;
    case TPlacement::TKind::FullScreen: {
        if (placement.ScreenSaver) {
            window->sdl = CreateSaverWindow(form.Caption.c_str(), EveryMonitor());
            window->endsOnInput = true;
            break;
        }
        SDL_Rect screen{0, 0, std::max(frame.Width, 1), std::max(frame.Height, 1)};
        SDL_GetDisplayBounds(0, &screen);
        window->sdl = SDL_CreateWindow(form.Caption.c_str(), screen.x, screen.y, screen.w, screen.h,
                                       SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP);
        break;
    }
    case TPlacement::TKind::Designed:
        window->sdl = SDL_CreateWindow(form.Caption.c_str(), frame.Left, frame.Top, std::max(frame.Width, 1),
                                       std::max(frame.Height, 1), SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        break;
    }
    if (window->sdl == nullptr) {
        throw EPlatformError(SdlFailure("cannot create the window"));
    }
    if (host != 0) {
        FollowHostWindow(window->sdl, host);
    }
    const TIcon& icon = Application->Icon;
    if (icon.Size > 0 && host == 0) {
        SDL_Surface* picture =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.Pixels.data()), icon.Size, icon.Size, 32,
                                               icon.Size * 4, SDL_PIXELFORMAT_ARGB8888);
        if (picture != nullptr) {
            SDL_SetWindowIcon(window->sdl, picture);
            SDL_FreeSurface(picture);
        }
    }
    try {
        // Without a surface to draw in the program would run unseen.
        if (SDL_GetWindowSurface(window->sdl) == nullptr) {
            const char* display = std::getenv("DISPLAY");
            throw EPlatformError(std::string("cannot draw in the window on display ") +
                                 (display != nullptr ? display : "") + ": " + SDL_GetError());
        }
        ResizeCanvas(*window);
    } catch (...) {
        FreeSource(*window);
        SDL_DestroyWindow(window->sdl);
        throw;
    }
    TheState().windows.push_back(window.get());
    return window.release();
}

void DestroyFormWindow(Window* handle)
{
    SdlWindow* window = &Of(handle);
    auto& windows = TheState().windows;
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    FreeSource(*window);
    SDL_DestroyWindow(window->sdl);
    delete window;
}

void SetFrame(Window* handle, const TFrame& frame)
{
    SdlWindow* window = &Of(handle);
    // Only a window framed as designed is the form's to move and size.
    if (window->placement != TPlacement::TKind::Designed) {
        ReadGeometry(*window);
        return;
    }
    const int width = std::max(frame.Width - window->left - window->right, 1);
    const int height = std::max(frame.Height - window->top - window->bottom, 1);
    SDL_SetWindowSize(window->sdl, width, height);
    SDL_SetWindowPosition(window->sdl, frame.Left + window->left, frame.Top + window->top);
    ReadGeometry(*window);
}

void CloseFormWindow(Window* window)
{
    Of(window).closed = true;
}

CanvasTarget& GetCanvasTarget(Window* window)
{
    return Of(window).target;
}

void ArmTimer(TTimer& timer)
{
    TheState().timers.Arm(timer, Now());
}

void DisarmTimer(TTimer& timer)
{
    TheState().timers.Disarm(timer);
}

}  // namespace

PARTICULES_DEFINE_BACKEND(sdl2)

}  // namespace platform
