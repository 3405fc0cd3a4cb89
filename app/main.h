// The main window: the fountain and the volcano, driven by a 50 ms clock.
//
// The pools are the module's own arrays and hold the only references to
// the particles. The particles reach the window through Form1, for its
// outer size and its canvas.
#pragma once

#include "library/form.h"
#include "library/timer.h"

#include <cstddef>

class CparticuleJetEau;
class CparticuleVolcan;

inline constexpr std::size_t NbEau = 10000;
inline constexpr std::size_t NbVolcan = 500;

extern CparticuleJetEau* tabEau[NbEau];
extern CparticuleVolcan* tabVolcan[NbVolcan];

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* Owner);

    TTimer* Timer1 = nullptr;

    // The creation pass: every particle made, and given its first wait.
    void FormCreate(TObject* Sender);
    // The release pass: every particle freed.
    void FormDestroy(TObject* Sender);
    // The tick pass: one step of every particle.
    void Timer1Timer(TObject* Sender);
};

extern TForm1* Form1;
