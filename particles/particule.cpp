// The particle's dot drawn and taken off the main window (particule.h).
#include "particule.h"

#include "main.h"
#include "rounding.h"

// Every dot sets the shared pen afresh: the canvas and its pen belong to
// the window, not to the particle.
namespace {

void Point(std::int32_t epaisseur, TColor couleur, double x, double y)
{
    TCanvas* const canvas = Form1->Canvas;
    const std::int32_t px = RoundHalfEven(x);
    const std::int32_t py = RoundHalfEven(y);
    canvas->Pen->Width = epaisseur;
    canvas->Pen->Color = couleur;
    canvas->MoveTo(px, py);
    canvas->LineTo(px, py);
}

}  // namespace

void Cparticule::Afficher() const
{
    Point(epaisseur, RGBToColor(rouge, vert, bleu), x, y);
}

void Cparticule::Effacer() const
{
    Point(epaisseur, clBlack, x, y);
}
