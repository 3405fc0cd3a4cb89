// The volcano particle's life cycle (Volcan.h): its wait, its throw from
// the crater, its flight, and its cooling where it lands.
#include "Volcan.h"

#include "main.h"
#include "random.h"
#include "rounding.h"

CparticuleVolcan::CparticuleVolcan()
{
    etat = etatAttente;
}

void CparticuleVolcan::PreparerAttente()
{
    compteur = RandomInt(30) + 1;
}

void CparticuleVolcan::Lancer()
{
    // Width, red, vx and vy come in this order from the one shared seed; reordering the draws
    // changes every later throw.
    epaisseur = RandomInt(5) + 1;
    rouge = RandomInt(255);
    vert = 0;
    bleu = 0;
    x = RoundHalfEven(Form1->Width / 1.5);
    y = RoundHalfEven(Form1->Height / 1.5);
    // vx falls in (-3, 3] and vy in (-12, -10], negative being up.
    vx = 3 - RandomReal() * 6;
    vy = -(RandomReal() * 2 + 10);
    ax = 0;
    ay = 0.5;
}

void CparticuleVolcan::Attendre()
{
    compteur = compteur - 1;
    if (compteur <= 0) {
        etat = etatVol;
        Lancer();
    }
}

void CparticuleVolcan::Voler()
{
    // Must come before the move: Effacer blackens the dot at the current x and y, so a later call
    // would leave the old one behind.
    Effacer();
    vx = vx + ax;
    vy = vy + ay;
    x = x + vx;
    y = y + vy;
    if (!(Form1->Height - 100 > y)) {
        etat = etatRefroidissement;
    }
    Afficher();
}

void CparticuleVolcan::Refroidir()
{
    Effacer();
    // Red 25 goes 15, 5, -5: a shade below 0 counts as black, so the third step only erases.
    rouge = rouge > 0 ? rouge - 10 : 0;
    vert = vert > 0 ? vert - 10 : 0;
    bleu = bleu > 0 ? bleu - 10 : 0;
    if (bleu > 0 || vert > 0 || rouge > 0) {
        Afficher();
    } else {
        etat = etatAttente;
        PreparerAttente();
    }
}

void CparticuleVolcan::Evoluer()
{
    if (EtatEst(etat, etatAttente)) {
        Attendre();
    } else if (EtatEst(etat, etatVol)) {
        Voler();
    } else if (EtatEst(etat, etatRefroidissement)) {
        Refroidir();
    }
}
