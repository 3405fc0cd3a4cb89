// A particle of the volcano: thrown from the crater at two thirds of the
// window's outer width and height, up and to either side in a shade of red
// and 1 to 5 pixels wide, under a constant gravity; it cools down where it
// lands on the ground line (the outer height less 100), then waits 1 to 30
// ticks.
#pragma once

#include "particule.h"

class CparticuleVolcan : public Cparticule {
public:
    CparticuleVolcan();

    // compteur <- a wait of 1 to 30 ticks.
    void PreparerAttente();
    // The throw: width, colour, crater, velocity and gravity. Draws nothing.
    void Lancer();
    // One waiting step; throws once the wait is over.
    void Attendre();
    // One flight step; lands on or below the ground line.
    void Voler();
    // One cooling step: the dot dims by 10, and waits again once black.
    void Refroidir();
    // One tick: the step that etat calls for.
    void Evoluer();
};
