// The interface between the class library and a window system.
//
// Each backend (headless, SDL2, ...) implements every function below in a
// file pair of its own, and a program chooses one by linking it. The
// library calls these on the window's thread only.
#pragma once

#include "form.h"

#include <stdexcept>

class TTimer;

namespace platform {

// The window system could not give what was asked: a display, a window, a
// clock. The message says what failed and why.
class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Connects to the window system. Safe to call again.
void Initialize();
// Releases the window system; after the last form is gone.
void Finalize();
// Shows `mainForm`, then delivers events and ticks until the main form is
// closed or Terminate() is called.
void Run(TForm& mainForm);
void Terminate();
// Tells the user about an error the program did not handle.
void ShowError(const char* message);

// A window for `form` with the given frame, its caption and its colour,
// not yet shown. Throws EPlatformError.
Window* CreateFormWindow(TForm& form, const TFrame& frame);
void DestroyFormWindow(Window* window);
TFrame GetFrame(const Window* window);
void SetFrame(Window* window, const TFrame& frame);
void CloseFormWindow(Window* window);
CanvasTarget& GetCanvasTarget(Window* window);

// Starts delivering `timer`.Timer() every interval, until disarmed.
void ArmTimer(TTimer& timer);
void DisarmTimer(TTimer& timer);

}  // namespace platform
