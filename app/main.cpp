#include "main.h"

#include "jetdeau.h"
#include "main_form.h"
#include "Volcan.h"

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
    for (CparticuleJetEau* particule : tabEau) {
        particule->Evoluer();
    }
    for (CparticuleVolcan* particule : tabVolcan) {
        particule->Evoluer();
    }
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
