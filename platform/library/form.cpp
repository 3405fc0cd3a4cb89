// The form (form.h): its frame kept through the backend's window, its
// canvas, and its OnCreate and OnDestroy.
#include "library/form.h"

#include "contract/backend.h"

TForm::TForm(TComponent* AOwner) : TComponent(AOwner) {}

TForm::~TForm()
{
    // The canvas refers to the target obtained for this window, so it goes before the window does.
    // Owned components are freed later, by ~TComponent, when the window is already gone.
    delete Canvas;
    if (window_ != nullptr) {
        platform::Current().DestroyFormWindow(window_);
    }
}

void TForm::AfterConstruction()
{
    // Calling an empty std::function throws, so a form without a handler is passed over.
    if (OnCreate) {
        OnCreate(this);
    }
}

void TForm::BeforeDestruction()
{
    if (OnDestroy) {
        OnDestroy(this);
    }
}

void TForm::Close()
{
    if (window_ != nullptr) {
        platform::Current().CloseFormWindow(window_);
    }
}

void TForm::Load(const TFormDescription& description)
{
    Caption = description.Caption;
    Color = description.Color;
    Font = description.Font;
    OldCreateOrder = description.OldCreateOrder;
    PixelsPerInch = description.PixelsPerInch;
    TextHeight = description.TextHeight;
    frame_ = TFrame{description.Left, description.Top, description.Width, description.Height};
    // The window comes first because the canvas target is asked of it. If creation throws, window_
    // and Canvas are still null and the destructor skips both.
    window_ = platform::Current().CreateFormWindow(Caption, frame_);
    Canvas = new TCanvas(platform::Current().GetCanvasTarget(window_));
}

namespace {

TFrame Frame(const platform::Window* window, const TFrame& pending)
{
    return window != nullptr ? platform::GetFrame(window) : pending;
}

}  // namespace

std::int32_t TForm::GetLeft() const
{
    return Frame(window_, frame_).Left;
}
std::int32_t TForm::GetTop() const
{
    return Frame(window_, frame_).Top;
}
std::int32_t TForm::GetWidth() const
{
    return Frame(window_, frame_).Width;
}
std::int32_t TForm::GetHeight() const
{
    return Frame(window_, frame_).Height;
}

void TForm::SetFrameSide(std::int32_t TFrame::*side, std::int32_t value)
{
    // Starts from the window's present frame, so changing one side keeps the others: a window
    // since moved to Left 50 stays there when Width is set to 300. Before Load() only frame_
    // changes, and Load() then replaces it with the description's.
    TFrame frame = Frame(window_, frame_);
    frame.*side = value;
    frame_ = frame;
    if (window_ != nullptr) {
        platform::Current().SetFrame(window_, frame);
    }
}

void TForm::SetLeft(std::int32_t value)
{
    SetFrameSide(&TFrame::Left, value);
}
void TForm::SetTop(std::int32_t value)
{
    SetFrameSide(&TFrame::Top, value);
}
void TForm::SetWidth(std::int32_t value)
{
    SetFrameSide(&TFrame::Width, value);
}
void TForm::SetHeight(std::int32_t value)
{
    SetFrameSide(&TFrame::Height, value);
}
