// The application object: owns the forms, runs the message loop, and
// reports what the program leaves unhandled.
#pragma once

#include "component.h"
#include "form.h"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

// A square picture for the application's windows: Size x Size pixels, row
// by row from the top, each 0xAARRGGBB. Where the system keeps icons among
// the program's resources (Windows: the icon named MAINICON), those are
// used instead.
struct TIcon {
    int Size = 0;
    std::vector<std::uint32_t> Pixels;
};

// Where the windows created after it is set go.
struct TPlacement {
    enum class TKind : std::uint8_t {
        // The window as its form describes it: its own frame, where Left
        // and Top say.
        Designed,
        // A borderless window of its own covering the screen; its size is
        // the form's, outer and client alike.
        FullScreen,
        // Inside a window of another program (a screen-saver host's): its
        // size is the form's, outer and client alike, and follows that
        // window's resizes. The program never moves, resizes, retitles or
        // destroys it, and ends quietly when it is destroyed.
        Inside,
    };
    TKind Kind = TKind::Designed;
    // Inside: the host window's native handle (an X11 window id, an HWND).
    std::uint64_t Host = 0;
    // FullScreen: a screen saver's own, over every monitor and every other
    // window, with no pointer, ending the program at a key, a click or a
    // move of the mouse.
    bool ScreenSaver = false;
};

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
    void ShowException(const std::exception& error);
    // Tells the user something and waits until they have read it: in a
    // message box where the window system has one, else on standard output.
    void ShowMessage(const std::string& text);

    TForm* MainForm() const { return mainForm_; }

    // The application's name as the desktop knows it, its desktop entry's:
    // where the window system groups windows by name (Wayland's app_id),
    // the windows created after it is set carry it.
    std::string Title;
    // Shown by the windows created after it is set.
    TIcon Icon;
    // Followed by the windows created after it is set, as far as the
    // window system has such a place: the memory backends and the page
    // keep the designed frame. Initialize() hands it to the window
    // systems it tries, and one that has no such place declines.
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

// Runs `body`, showing what it throws as ShowException does; true when it
// threw nothing. A build without exceptions (WebAssembly) stops where an
// error happens, so there it only runs `body`.
template <class Body>
bool ShowingExceptions(Body&& body)
{
#if defined(__cpp_exceptions)
    try {
        body();
    } catch (const std::exception& error) {
        Application->ShowException(error);
        return false;
    } catch (...) {
        Application->ShowException(std::runtime_error("unknown exception"));
        return false;
    }
#else
    body();
#endif
    return true;
}
