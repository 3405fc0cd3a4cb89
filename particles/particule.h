// The particle: one dot on the main window, with its motion, colour, pen
// width, state name and wait counter.
//
// The two kinds of particle (fountain and volcano) derive from it and bring
// their own life cycles; none of them has a virtual operation, so each pool
// holds one kind and calls that kind's operations directly. Releasing a
// particle frees it and its state text, and draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The state names. Every choice of behaviour compares the state text with
// them, exactly.
inline constexpr char etatAttente[] = "attente";
inline constexpr char etatVol[] = "vol";
inline constexpr char etatSechage[] = "sechage";
inline constexpr char etatRefroidissement[] = "refroidissement";

// Whether the state text is exactly `nom`, case included. The same answer
// as etat == nom, but the length is checked first and the characters are
// compared with a length known here, which the compiler turns into a few
// loads instead of a call into the C library.
template <std::size_t N>
inline bool EtatEst(const std::string& etat, const char (&nom)[N])
{
    return etat.size() == N - 1 && std::memcmp(etat.data(), nom, N - 1) == 0;
}

class Cparticule {
public:
    // Puts the dot on the main window in the particle's colour.
    void Afficher() const;
    // Puts the dot on the main window in black, which takes it off the
    // black background and off any dot drawn there before.
    void Effacer() const;

    double x = 0.0;
    double y = 0.0;
    double vx = 0.0;
    double vy = 0.0;
    double ax = 0.0;
    double ay = 0.0;
    std::int32_t rouge = 0;
    std::int32_t vert = 0;
    std::int32_t bleu = 0;
    std::string etat;
    std::int32_t compteur = 0;
    std::int32_t epaisseur = 0;
};
