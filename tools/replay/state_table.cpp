// The state table of every particle (state_table.h).
#include "state_table.h"

#include "jetdeau.h"
#include "main.h"
#include "Volcan.h"

#include <algorithm>
#include <cstdio>

namespace replay {

namespace {

void AppendRow(std::string& table, const char* pool, std::size_t slot, const Cparticule& p)
{
    // The text fields go in whole, whatever their length; the numbers have
    // a bounded width: 5 ints of at most 11 characters, 6 reals of at most
    // 24 ("-2.2250738585072014e-308"), 11 commas and the newline make 211.
    table += pool;
    table += ',';
    table += std::to_string(slot);
    table += ',';
    table += p.etat;
    char numbers[256];
    const int length =
        std::snprintf(numbers, sizeof numbers, ",%d,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%d,%d,%d,%d\n", p.compteur, p.x,
                      p.y, p.vx, p.vy, p.ax, p.ay, p.rouge, p.vert, p.bleu, p.epaisseur);
    table.append(numbers, std::min(static_cast<std::size_t>(std::max(length, 0)), sizeof numbers - 1));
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
