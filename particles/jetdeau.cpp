// The fountain particle's life cycle (jetdeau.h): its wait, its throw,
// its flight under a growing gravity, and its drying where it lands.
#include "jetdeau.h"

#include "main.h"
#include "random.h"

CparticuleJetEau::CparticuleJetEau()
{
    etat = etatAttente;
}

void CparticuleJetEau::PreparerAttente()
{
    // 0 and 1 wait equally long: Attendre decrements before it tests, so either throws at its next
    // step.
    compteur = RandomInt(500);
}

void CparticuleJetEau::Lancer()
{
    epaisseur = 2;
    rouge = 0;
    vert = 0;
    bleu = RandomInt(255);
    x = 100;
    y = Form1->Height / 1.5;
    // vx falls in [5, 9), always rightward, and vy in (-14, -10].
    vx = RandomReal() * 2 * 2 + 5;
    vy = (RandomReal() * 2 + 5) * (-2);
    ax = 0;
    ay = 0.5;
}

void CparticuleJetEau::Attendre()
{
    compteur = compteur - 1;
    if (compteur <= 0) {
        etat = etatVol;
        Lancer();
    }
}

void CparticuleJetEau::Voler()
{
    Effacer();
    // Raised before use: the first step adds 0.6 to vy, the second 0.7, until Lancer resets it to
    // 0.5.
    ay = ay + 0.1;
    vx = vx + ax;
    vy = vy + ay;
    x = x + vx;
    y = y + vy;
    // The landing dot is still drawn in full colour below; Secher starts dimming it on the next
    // tick.
    if (!(Form1->Height - 100 > y)) {
        etat = etatSechage;
    }
    Afficher();
}

void CparticuleJetEau::Secher()
{
    Effacer();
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

void CparticuleJetEau::Evoluer()
{
    if (EtatEst(etat, etatAttente)) {
        Attendre();
    } else if (EtatEst(etat, etatVol)) {
        Voler();
    } else if (EtatEst(etat, etatSechage)) {
        Secher();
    }
}
