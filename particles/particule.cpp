#include "particule.h"

#include "main.h"
#include "rounding.h"

// Every dot sets the shared pen afresh: the canvas and its pen belong to
// the window, not to the particle.
namespace {

void Point(std::int32_t epaisseur, TColor couleur, double x, double y)
{
    TCanvas* const canvas = Form1->Canvas;
    canvas->Pen->Width = epaisseur;
    canvas->Pen->Color = couleur;
    canvas->MoveTo(RoundHalfEven(x), RoundHalfEven(y));
    canvas->LineTo(RoundHalfEven(x), RoundHalfEven(y));
}

} // namespace

void Cparticule::Afficher() { Point(epaisseur, RGBToColor(rouge, vert, bleu), x, y); }

void Cparticule::Effacer() { Point(epaisseur, clBlack, x, y); }
