// A particle of the fountain: thrown from the nozzle at x = 100 and two
// thirds of the window's outer height, up and to the right in a shade of
// blue, under a gravity that grows at every step; it dries out where it
// lands on the ground line (the outer height less 100), then waits up to
// 499 ticks.
#pragma once

#include "particule.h"

class CparticuleJetEau : public Cparticule {
public:
    CparticuleJetEau();

    // compteur <- a wait of 0 to 499 ticks.
    void PreparerAttente();
    // The throw: width, colour, nozzle, velocity and gravity. Draws nothing.
    void Lancer();
    // One waiting step; throws once the wait is over.
    void Attendre();
    // One flight step; lands on or below the ground line.
    void Voler();
    // One drying step: the dot dims by 10, and waits again once black.
    void Secher();
    // One tick: the step that etat calls for.
    void Evoluer();
};
