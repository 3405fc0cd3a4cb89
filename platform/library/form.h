// The form: a top-level window with a frame, a caption and a canvas on its
// client area.
//
// Left, Top, Width and Height are the outer frame, caption and borders
// included, in screen pixels, read from the window itself at every use.
// The window has no paint handler: an exposed part of the client area is
// erased in Color and stays so until something draws there again.
#pragma once

#include "contract/frame.h"
#include "library/canvas.h"
#include "library/component.h"
#include "library/property.h"

#include <cstdint>
#include <string>

enum TFontCharset : std::uint8_t { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1 };

struct TFontDescription {
    TFontCharset Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    std::int32_t Height = -11;
    const char* Name = "MS Sans Serif";
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

// What a form description sets; what it leaves out keeps the library's
// default: a sizeable frame with the system menu, minimise and maximise
// buttons, a normal window state, opened where Left and Top say, no menu.
struct TFormDescription {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    const char* Caption = "";
    TColor Color = clBlack;
    TFontDescription Font;
    // False: OnCreate runs once the form and its components exist, and
    // OnDestroy before they are torn down. The library keeps that order.
    bool OldCreateOrder = false;
    // The screen metrics the form was designed at. The outer size is given
    // and there are no child controls, so nothing is scaled by them.
    std::int32_t PixelsPerInch = 96;
    std::int32_t TextHeight = 13;
};

namespace platform {
// The backend's window behind a form (see backend.h).
struct Window;
}  // namespace platform

class TForm : public TComponent {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // OnCreate, once the most derived constructor has returned.
    void AfterConstruction() override;
    // OnDestroy, while the form and its components are still whole.
    void BeforeDestruction() override;

    // Asks the window to close. Closing the main form ends the message loop.
    void Close();

private:
    std::int32_t GetLeft() const;
    void SetLeft(std::int32_t value);
    std::int32_t GetTop() const;
    void SetTop(std::int32_t value);
    std::int32_t GetWidth() const;
    void SetWidth(std::int32_t value);
    std::int32_t GetHeight() const;
    void SetHeight(std::int32_t value);
    void SetFrameSide(std::int32_t TFrame::*side, std::int32_t value);

public:
    TProperty<std::int32_t, TForm, &TForm::GetLeft, &TForm::SetLeft> Left{*this};
    TProperty<std::int32_t, TForm, &TForm::GetTop, &TForm::SetTop> Top{*this};
    TProperty<std::int32_t, TForm, &TForm::GetWidth, &TForm::SetWidth> Width{*this};
    TProperty<std::int32_t, TForm, &TForm::GetHeight, &TForm::SetHeight> Height{*this};

    std::string Caption;
    TColor Color = clBlack;
    TFontDescription Font;
    bool OldCreateOrder = false;
    std::int32_t PixelsPerInch = 96;
    std::int32_t TextHeight = 13;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

    // Draws on the client area; there once the description is loaded.
    TCanvas* Canvas = nullptr;

    platform::Window* WindowHandle() const { return window_; }

protected:
    // Applies a form description and creates the window from it. Throws
    // EPlatformError when the window system cannot make the window.
    void Load(const TFormDescription& description);

private:
    platform::Window* window_ = nullptr;
    // The frame until the window exists.
    TFrame frame_;
};
