// The application object (application.h): the forms it owns, the window
// system it opens for them, and what it tells the user.
#include "library/application.h"

#include "contract/backend.h"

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
    platform::Open(platform::Program{.name = Title, .windowClass = WindowClass, .icon = Icon, .placement = Placement});
    initialized_ = true;
}

void TApplication::Run()
{
    if (mainForm_ != nullptr) {
        platform::Current().Run(mainForm_->WindowHandle());
    }
}

void TApplication::Terminate()
{
    platform::Current().Terminate();
}

void TApplication::ShowException(const std::exception& error) const
{
    platform::Current().ShowError(Title.c_str(), error.what());
}

bool TApplication::WaitForIdle(unsigned seconds) const
{
    return platform::Current().WaitForIdle(seconds);
}

void TApplication::ShowMessage(const std::string& text) const
{
    platform::Current().ShowMessage(Title.c_str(), text.c_str());
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == TOperation::opRemove && AComponent == mainForm_) {
        mainForm_ = nullptr;
    }
}
