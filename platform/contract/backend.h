// The whole contract between the class library and a window system.
//
// A backend is one folder of platform/backends/ that defines a `Backend`
// table of the functions below, named after its folder
// (platform::backends::NAME, made by PARTICULES_DEFINE_BACKEND from a
// struct of the backend's), and its own window type derived from `Window`.
// A program links one or more backends (CMake's PARTICULES_BACKEND, in
// order of preference), and
// TApplication::Initialize() takes the first whose Open() accepts the
// session; until then, and in a program that never calls it, the first is
// the one in use. The library calls a backend on the window's thread only,
// and never before the call that a function's comment says must come first.
//
// What is hot is not in the table, so that it costs no indirect call:
// GetFrame() runs at every flight step of every particle and reads the
// frame that the backend keeps in its Window; DrawLine() runs at every
// step and is chosen when the program is linked, with the canvas
// (CanvasTarget) that every backend shares: the pixel surface of
// pixel_canvas.h.
#pragma once

#include "contract/clock_timer.h"
#include "contract/frame.h"
#include "contract/pen.h"
#include "contract/placement.h"
#include "contract/window_icon.h"

#include <stdexcept>
#include <string>

namespace platform {

// All that a backend is told of the program, and where its windows go:
// given to Open(), which keeps what it needs. Nothing else of the program
// reaches a backend, so none names it.
struct Program {
    // Its name as the desktop knows it: Wayland's app_id, the title of
    // Win32's message boxes.
    std::string name;
    // Win32's window class for its forms.
    std::string windowClass;
    // Its windows' icon.
    TIcon icon;
    // Where its windows go.
    TPlacement placement;
};

// What a form's window is to a backend: each derives its own (an SDL
// window, an HWND, a Wayland surface, a pixel surface in memory) from this.
struct Window {
    // The outer frame, caption and borders included, as the window system
    // last reported it; the backend keeps it up to date from the window
    // system's own notices, never by a query when it is read.
    TFrame frame;
};

// What a canvas draws on: defined once per program, by pixel_canvas.h or
// by the Win32 backend.
struct CanvasTarget;

// The window system could not give what was asked: a display, a window, a
// clock. The message says what failed and why, in one line, without the
// program's name (ShowError() adds it where it belongs).
class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Backend {
    // The backend's folder, as PARTICULES_BACKEND names it.
    const char* name;

    // ---- The session --------------------------------------------------

    // Connects to the window system for `program`'s windows, placed as
    // its placement says. Returns false, having connected to nothing, when
    // this window system is not the one to use here (not running, not named
    // by the user's choice where another is, unable to place windows so),
    // so that the next backend is tried, and may say why in `declined`, in
    // one line as an EPlatformError's; throws EPlatformError when it is the
    // one but fails. Called once, before any window; a backend that needs
    // nothing returns true.
    bool (*Open)(const Program& program, std::string& declined);
    // Releases the window system, after the last form is gone. Never
    // fails.
    void (*Close)();
    // Shows the main form's window `main`, then delivers events and timer
    // ticks until it is closed or Terminate() is called, and returns.
    // Called once.
    // Throws EPlatformError when the window system goes away under it or
    // refuses to show the window; what a handler throws is the handler's
    // (the timer shows it and goes on).
    void (*Run)(Window* main);
    // Ends Run() once the event or tick in progress is handled. Never
    // fails.
    void (*Terminate)();
    // Tells the user of an error that the program did not handle: a line
    // on standard error that starts with the name the program was run
    // under and ": " (headless: the message alone), a message box titled
    // `title` (the program's name, Program::name; null: the system's
    // default), the page's error line.
    // Never fails; callable before Open().
    void (*ShowError)(const char* title, const char* message);
    // Tells the user something, and returns once they have read it: a
    // message box titled `title` where there is one (Win32), else a line
    // on standard output. Callable before Open(); throws EPlatformError
    // only where a box cannot be shown.
    void (*ShowMessage)(const char* title, const char* text);

    // Blocks, with no window shown and no timer ticking, until the seat has
    // been idle for `seconds` seconds since it was last in use, and returns
    // true; false as soon as SIGINT or SIGTERM comes instead. Each call but
    // the first waits for an idle time that reaches `seconds` after it is
    // made: one that had reached it already goes on with nobody back (a
    // lock screen ended the saver, say), and never counts; nor does one
    // that passes while the screen is locked, where the window system can
    // tell that it is (X11: a locker holds the keyboard; KDE: its
    // screen-saver service says so). Called after
    // Open(). Throws EPlatformError when the window system cannot tell when
    // the seat is idle, or goes away meanwhile.
    bool (*WaitForIdle)(unsigned seconds);

    // ---- Windows ------------------------------------------------------

    // A form's window with the outer frame `frame`, titled `caption`, not
    // yet shown (Run() shows the main form's), placed as
    // the Program given to Open() says where the window system has such a
    // place (then `frame` is not used). Its `frame` is `frame` or what the window
    // system made of it. Throws EPlatformError, leaving nothing behind: a
    // host window that does not exist is one, and so is a window that
    // cannot be drawn on.
    Window* (*CreateFormWindow)(const std::string& caption, const TFrame& frame);
    // Destroys what CreateFormWindow() made, and the window's canvas
    // target. Never fails.
    void (*DestroyFormWindow)(Window* window);
    // Asks for a new outer frame; the window's `frame` is then what the
    // window system granted, which may differ (a window that is not the
    // form's to size keeps its own). Never fails.
    void (*SetFrame)(Window* window, const TFrame& frame);
    // Asks the window to close, as its close button does: closing the main
    // form ends Run(). Never fails.
    void (*CloseFormWindow)(Window* window);
    // The window's client area as a canvas target, alive as long as the
    // window. Never fails.
    CanvasTarget& (*GetCanvasTarget)(Window* window);

    // ---- Clock --------------------------------------------------------

    // Starts calling `timer`.Tick() every TickInterval() milliseconds, on
    // the window's thread, once per interval however late (timer_queue.h
    // has the rule for backends that drive their own clock), until
    // DisarmTimer(). Called by the library's timer only, never twice
    // without a DisarmTimer() between.
    // Throws EPlatformError when the system has no timer left to give
    // (Win32's SetTimer); the others never fail.
    void (*ArmTimer)(ClockTimer& timer);
    // Stops `timer`: once this returns it is not ticked again, not even by a
    // tick already due in the pass in progress. Never fails.
    void (*DisarmTimer)(ClockTimer& timer);
};

// The table of the backend `Type`: a struct whose static functions bear
// the table's names (shared/backend_scaffold.h gives a backend those that
// need no window system).
template <class Type>
constexpr Backend BackendTable(const char* name)
{
    return Backend{.name = name,
                   .Open = Type::Open,
                   .Close = Type::Close,
                   .Run = Type::Run,
                   .Terminate = Type::Terminate,
                   .ShowError = Type::ShowError,
                   .ShowMessage = Type::ShowMessage,
                   .WaitForIdle = Type::WaitForIdle,
                   .CreateFormWindow = Type::CreateFormWindow,
                   .DestroyFormWindow = Type::DestroyFormWindow,
                   .SetFrame = Type::SetFrame,
                   .CloseFormWindow = Type::CloseFormWindow,
                   .GetCanvasTarget = Type::GetCanvasTarget,
                   .ArmTimer = Type::ArmTimer,
                   .DisarmTimer = Type::DisarmTimer};
}

// Defines the table platform::backends::NAME of the backend `TYPE`, in
// namespace platform, after the backend's own (which is best in an
// anonymous namespace of the file). Made when the program is compiled:
// no code runs to fill it.
#define PARTICULES_DEFINE_BACKEND(NAME, TYPE)                                                                          \
    namespace backends {                                                                                               \
    extern const Backend NAME;                                                                                         \
    constinit const Backend NAME = BackendTable<TYPE>(#NAME);                                                          \
    }

// The backends linked into this program, most preferred first, ending
// with nullptr: generated for each program from PARTICULES_BACKEND. (The
// definition is constant addresses; clang-tidy takes the declaration for
// one that may run at start-up.)
// NOLINTNEXTLINE(bugprone-dynamic-static-initializers)
extern const Backend* const kLinkedBackends[];

// The backend in use: the one that Open() chose, else the first linked.
const Backend& Current();

// Chooses the backend for `program`: the first linked one whose Open()
// accepts it. Throws EPlatformError when none does, with the last reason a
// backend gave for declining (the last tried, the fallback, looks the
// furthest), and whatever the chosen one's Open() throws.
void Open(const Program& program);

// The window's outer frame now. Hot: a load, no call.
inline TFrame GetFrame(const Window* window)
{
    return window->frame;
}

// Draws the line from `from` to `to`, both ends included, with `pen`'s
// width and colour, in client coordinates; from == to draws one dot. A
// width of 0 or less draws nothing. Hot: every particle's every step, so
// it is a few stores into memory and a tile marked. Never fails. The dot's
// shape is canvas.h's: an exact square.
void DrawLine(CanvasTarget& target, TPoint from, TPoint to, const TPen& pen);

}  // namespace platform
