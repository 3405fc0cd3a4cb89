// The main form, TForm1: its pools of particles, the handlers that create,
// step and release them, and its 50 ms clock (main.h). The program's
// entry, main(), is in particules.cpp; the form's description in
// main_form.h.
#include "main.h"

#include "jetdeau.h"
#include "main_form.h"
#include "Volcan.h"

#include <algorithm>
#include <cstddef>

CparticuleJetEau* tabEau[NbEau];
CparticuleVolcan* tabVolcan[NbVolcan];

TForm1* Form1 = nullptr;

namespace {

// The description names its handlers as members of TForm1: an event calls
// one of them on this form.
TNotifyEvent Bind(TForm1* form, void (TForm1::*handler)(TObject*))
{
    return [form, handler](TObject* Sender) { (form->*handler)(Sender); };
}

// How far ahead of the pass its particles are asked for. The 50 ms between
// ticks leave them out of the caches, and the step a particle takes
// depends on its state, so the processor stops at every mispredicted state
// until that particle arrives; asked for this early, most have arrived.
constexpr std::size_t kAhead = 32;

// What every step reads: the state, and the counter of a wait.
void Prefetch(const Cparticule& particule)
{
    __builtin_prefetch(&particule.etat);
    __builtin_prefetch(&particule.compteur);
}

// One step of every particle of a pool, in order.
template <class Particule, std::size_t N>
void EvoluerTous(Particule* const (&pool)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        Prefetch(*pool[std::min(i + kAhead, N - 1)]);
        pool[i]->Evoluer();
    }
}

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    const TForm1Description& description = Form1Description;
    Load(description.Form1);
    OnCreate = Bind(this, description.OnCreate);
    OnDestroy = Bind(this, description.OnDestroy);
    Timer1 = new TTimer(this);
    Timer1->Interval = description.Timer1.Interval;
    Timer1->OnTimer = Bind(this, description.Timer1.OnTimer);
}

void TForm1::FormCreate(TObject* /*Sender*/)
{
    for (CparticuleJetEau*& particule : tabEau) {
        particule = new CparticuleJetEau;
        particule->PreparerAttente();
    }
    for (CparticuleVolcan*& particule : tabVolcan) {
        particule = new CparticuleVolcan;
        particule->PreparerAttente();
    }
}

void TForm1::Timer1Timer(TObject* /*Sender*/)
{
    EvoluerTous(tabEau);
    EvoluerTous(tabVolcan);
}

void TForm1::FormDestroy(TObject* /*Sender*/)
{
    for (CparticuleJetEau* particule : tabEau) {
        delete particule;
    }
    for (CparticuleVolcan* particule : tabVolcan) {
        delete particule;
    }
}
