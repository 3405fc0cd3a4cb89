// The main window's form description: every property that differs from
// the library's defaults, and the handlers that its events call.
#pragma once

#include "main.h"

// The handlers are pointers to members, so the description can be a constant that exists before
// any form; TForm1's constructor binds them to itself and copies the timer's interval.
struct TForm1Description {
    TFormDescription Form1;
    void (TForm1::*OnCreate)(TObject*);
    void (TForm1::*OnDestroy)(TObject*);
    struct {
        std::uint32_t Interval;
        void (TForm1::*OnTimer)(TObject*);
    } Timer1;
};

// Designated initialisers have to follow the order in which the fields are declared, so a field
// moved in the struct moves here too.
inline const TForm1Description Form1Description = {
    .Form1 =
        {
            .Left = 261,
            .Top = 252,
            .Width = 696,
            .Height = 480,
            .Caption = "Form1",
            .Color = clBlack,
            .Font =
                {
                    .Charset = DEFAULT_CHARSET,
                    .Color = clWindowText,
                    .Height = -11,
                    .Name = "MS Sans Serif",
                },
            .OldCreateOrder = false,
            .PixelsPerInch = 96,
            .TextHeight = 13,
        },
    .OnCreate = &TForm1::FormCreate,
    .OnDestroy = &TForm1::FormDestroy,
    .Timer1 =
        {
            .Interval = 50,
            .OnTimer = &TForm1::Timer1Timer,
        },
};
