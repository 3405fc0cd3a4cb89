/*
 * Passes the application's work to the window-system backend and remembers the main form.
 * Initialize has a backend opened; Run, the messages and the destructor then reach it through
 * platform::Current().
 */
#include "application.h"

#include "backend.h"

namespace {
TApplication theApplication;
}

TApplication* const Application = &theApplication;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication()
{
    // The forms' OnDestroy handlers run here, while the window system is
    // still there under them.
    DestroyComponents();
    if (initialized_) {
        platform::Current().Close();
    }
}

void TApplication::Initialize()
{
    platform::Open(Placement);
    // Set only once Open has returned: if it throws, the destructor closes no backend.
    initialized_ = true;
}

void TApplication::Run()
{
    if (mainForm_ != nullptr) {
        platform::Current().Run(*mainForm_);
    }
}

void TApplication::Terminate()
{
    platform::Current().Terminate();
}

void TApplication::ShowException(const std::exception& error)
{
    platform::Current().ShowError(error.what());
}

void TApplication::ShowMessage(const std::string& text)
{
    platform::Current().ShowMessage(text.c_str());
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    // Forgets a removed main form, so that Run does not use a dangling pointer.
    if (Operation == TOperation::opRemove && AComponent == mainForm_) {
        mainForm_ = nullptr;
    }
}
