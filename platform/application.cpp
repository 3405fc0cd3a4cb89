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
        platform::Finalize();
    }
}

void TApplication::Initialize()
{
    platform::Initialize();
    initialized_ = true;
}

void TApplication::Run()
{
    if (mainForm_ != nullptr) {
        platform::Run(*mainForm_);
    }
}

void TApplication::Terminate()
{
    platform::Terminate();
}

void TApplication::ShowException(const std::exception& error)
{
    platform::ShowError(error.what());
}

void TApplication::ShowMessage(const std::string& text)
{
    platform::ShowMessage(text.c_str());
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == TOperation::opRemove && AComponent == mainForm_) {
        mainForm_ = nullptr;
    }
}
