// The application object: owns the forms, runs the message loop, and
// reports what the program leaves unhandled.
#pragma once

#include "component.h"
#include "form.h"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <vector>

// A square picture for the application's windows: Size x Size pixels, row
// by row from the top, each 0xAARRGGBB. Where the system keeps icons among
// the program's resources (Windows: the icon named MAINICON), those are
// used instead.
struct TIcon {
    int Size = 0;
    std::vector<std::uint32_t> Pixels;
};

class TApplication : public TComponent {
public:
    TApplication();
    // Frees every form, last created first, then lets go of the window
    // system.
    ~TApplication() override;

    // Connects to the window system. Throws platform::EPlatformError.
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

    TForm* MainForm() const { return mainForm_; }

    // Shown by the windows created after it is set.
    TIcon Icon;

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
