// The whole contract between the class library and a window system.
//
// A backend is one folder of platform/ that defines the two types and
// every function below, and nothing else that the library calls. A program
// picks its window system by the backend library it links (CMake's
// PARTICULES_BACKEND). The library calls these on the window's thread only,
// and never before the call that a function's comment says must come
// first.
//
// Costs that the animation relies on: GetFrame() runs at every flight step
// of every particle, and DrawLine() at every step, tens of thousands of
// times a tick. Both must be a few loads and stores, with no system call.
#pragma once

#include "canvas.h"
#include "form.h"

#include <stdexcept>

class TTimer;

namespace platform {

// Defined by each backend: what a form's window is to it (an SDL window, a
// Win32 HWND, a pixel surface in memory, ...).
struct Window;
// Defined by each backend: what a canvas draws on (a pixel surface, a
// device context).
struct CanvasTarget;

// The window system could not give what was asked: a display, a window, a
// clock. The message says what failed and why, in one line.
class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- The session ------------------------------------------------------

// Connects to the window system. Safe to call again. Throws
// EPlatformError.
//
// TApplication::Initialize() calls it. A backend that needs it for
// CreateFormWindow() either says so here or calls it from there itself:
// SDL2 needs it first (the program calls Application->Initialize()), Win32
// registers its window class from CreateFormWindow() if it has not yet,
// headless and web need nothing.
void Initialize();
// Releases the window system, after the last form is gone.
void Finalize();
// Shows `mainForm`, then delivers events and timer ticks until the main
// form is closed or Terminate() is called, and returns. Called once.
void Run(TForm& mainForm);
// Ends Run() once the event or tick in progress is handled.
void Terminate();
// Tells the user of an error that the program did not handle: one line on
// standard error, a message box, the page's error line.
void ShowError(const char* message);
// Tells the user something, and returns once they have read it: a message
// box where there is one (Win32), else a line on standard output.
void ShowMessage(const char* text);

// ---- Windows ----------------------------------------------------------

// A window for `form` with the outer frame `frame`, titled with the
// form's Caption, not yet shown (Run() shows the main form's), placed as
// Application->Placement says where the window system has such a place
// (then `frame` is not used). Throws EPlatformError, leaving nothing
// behind: a host window that does not exist is one.
Window* CreateFormWindow(TForm& form, const TFrame& frame);
// Destroys what CreateFormWindow() made, and the window's canvas target.
void DestroyFormWindow(Window* window);
// The window's outer frame now, caption and borders included, as the
// window system last reported it. Hot: no system call.
TFrame GetFrame(const Window* window);
// Asks for a new outer frame. GetFrame() may then report what the window
// system granted instead.
void SetFrame(Window* window, const TFrame& frame);
// Asks the window to close, as its close button does: closing the main
// form ends Run().
void CloseFormWindow(Window* window);

// ---- Drawing ----------------------------------------------------------

// The window's client area as a canvas target, alive as long as the
// window.
CanvasTarget& GetCanvasTarget(Window* window);
// Draws the line from `from` to `to`, both ends included, with `pen`'s
// width and colour, in client coordinates; from == to draws one dot. A
// width of 0 or less draws nothing. Hot: every particle's every step.
//
// The dot's shape is the backend's (canvas.h says which): the pixel
// backends fill an exact square, GDI draws its own wide pen.
void DrawLine(CanvasTarget& target, TPoint from, TPoint to, const TPen& pen);

// ---- Clock ------------------------------------------------------------

// Starts calling `timer`.Timer() every Interval milliseconds, on the
// window's thread, once per interval however late (timer_queue.h has the
// rule for backends that drive their own clock), until DisarmTimer().
// Called by TTimer only, never twice without a DisarmTimer() between.
void ArmTimer(TTimer& timer);
// Stops `timer`: once this returns it is not ticked again, not even by a
// tick already due in the pass in progress.
void DisarmTimer(TTimer& timer);

}  // namespace platform
