#include "state_table.h"

#include "jetdeau.h"
#include "main.h"
#include "Volcan.h"

#include <cstdio>

namespace replay {

namespace {

void AppendRow(std::string& table, const char* pool, std::size_t slot, const Cparticule& p)
{
    char line[512];
    const int length = std::snprintf(
        line, sizeof line, "%s,%zu,%s,%d,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%d,%d,%d,%d\n", pool, slot, p.etat.c_str(),
        p.compteur, p.x, p.y, p.vx, p.vy, p.ax, p.ay, p.rouge, p.vert, p.bleu, p.epaisseur);
    table.append(line, static_cast<std::size_t>(length));
}

}  // namespace

std::string StateTable()
{
    std::string table;
    table.reserve((NbEau + NbVolcan + 1) * 160);
    table += kStateHeader;
    table += '\n';
    for (std::size_t slot = 0; slot < NbEau; ++slot) {
        AppendRow(table, "tabEau", slot, *tabEau[slot]);
    }
    for (std::size_t slot = 0; slot < NbVolcan; ++slot) {
        AppendRow(table, "tabVolcan", slot, *tabVolcan[slot]);
    }
    return table;
}

}  // namespace replay
