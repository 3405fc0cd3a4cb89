// The application object: what the program says of itself (its name, its
// icon, where its windows go), the forms it owns, the message loop, and
// the user told of what the program leaves unhandled.
#pragma once

#include "contract/placement.h"
#include "contract/window_icon.h"
#include "library/component.h"
#include "library/form.h"

#include <exception>
#include <string>

class TApplication : public TComponent {
public:
    TApplication();
    // Frees every form, last created first, then lets go of the window
    // system.
    ~TApplication() override;

    // Connects to the window system, the first of the program's that will
    // place windows as Placement says: set Placement first. Throws
    // platform::EPlatformError when none can be had.
    void Initialize();

    // Creates a form owned by the application; the first becomes the main
    // form. `Reference` is set before the form's OnCreate runs, so that its
    // handlers can reach the form through it.
    template <class TFormClass>
    void CreateForm(TFormClass*& Reference)
    {
        auto* form = new TFormClass(this);
        Reference = form;
        if (mainForm_ == nullptr) {
            mainForm_ = form;
        }
        form->AfterConstruction();
    }

    // Shows the main form and handles messages until it closes.
    void Run();
    void Terminate();

    // Tells the user of an error: on standard error, or in a message box
    // where the window system has one.
    void ShowException(const std::exception& error) const;
    // Waits, with no window shown, until the seat has been idle for
    // `seconds` seconds since it was last in use (each call a new idle
    // time), and returns true; false when SIGINT or SIGTERM came first.
    // Call Initialize() first. Throws platform::EPlatformError when the
    // window system cannot tell.
    bool WaitForIdle(unsigned seconds) const;
    // Tells the user something and waits until they have read it: in a
    // message box where the window system has one, else on standard output.
    void ShowMessage(const std::string& text) const;

    TForm* MainForm() const { return mainForm_; }

    // What follows is handed to the window system by Initialize(): set it
    // first.

    // The application's name as the desktop knows it, its desktop entry's:
    // the title of its message boxes (Win32), and the name that the window
    // system groups its windows by (Wayland's app_id). ShowException and
    // ShowMessage use it from the start.
    std::string Title;
    // The name of its forms' window class, where the window system has
    // such classes (Win32).
    std::string WindowClass;
    // Shown by its windows.
    TIcon Icon;
    // Followed by its windows, as far as the window system has such a
    // place: the memory backends and the page keep the designed frame.
    // Initialize() hands it to the window systems it tries, and one that
    // has no such place declines.
    TPlacement Placement;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TForm* mainForm_ = nullptr;
    bool initialized_ = false;
};

// Built for wasm32, clang-tidy 14 takes this declaration for a definition
// that may run at start-up; the definition in application.cpp is a
// constant address.
// NOLINTNEXTLINE(bugprone-dynamic-static-initializers)
extern TApplication* const Application;
