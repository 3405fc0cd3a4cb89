#include "main.h"

#include "jetdeau.h"
#include "main_form.h"
#include "Volcan.h"

CparticuleJetEau* tabEau[NbEau];
CparticuleVolcan* tabVolcan[NbVolcan];

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    const TForm1Description& description = Form1Description;
    Load(description.Form1);
    OnCreate = [this, handler = description.OnCreate](TObject* Sender) { (this->*handler)(Sender); };
    OnDestroy = [this, handler = description.OnDestroy](TObject* Sender) { (this->*handler)(Sender); };
    Timer1 = new TTimer(this);
    Timer1->Interval = description.Timer1.Interval;
    Timer1->OnTimer = [this, handler = description.Timer1.OnTimer](TObject* Sender) { (this->*handler)(Sender); };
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
