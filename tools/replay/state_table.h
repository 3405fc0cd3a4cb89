// Every particle as one CSV line, fountain pool first, in slot order, with
// reals in 17 significant digits so that each reads back as the same
// double.
#pragma once

#include <string>

namespace replay {

inline constexpr char kStateHeader[] = "pool,slot,etat,compteur,x,y,vx,vy,ax,ay,rouge,vert,bleu,epaisseur";

// The header line and a line per particle of both pools.
std::string StateTable();

}  // namespace replay
