// The checks that hold for every particle at every tick (invariants.h).
#include "invariants.h"

#include "backends/headless/headless.h"
#include "counting_canvas.h"
#include "jetdeau.h"
#include "main.h"
#include "Volcan.h"

#include <cmath>
#include <sstream>

namespace {

// What the checker needs to tell the two kinds apart: their pool, their
// fading state's name, how long they wait and how wide they draw. (They
// differ in more than this: their throws, gravity and colours.)
struct Kind {
    const char* pool;
    const char* fadeName;
    std::int32_t minimumWait;  // in "attente", once a tick has passed
    std::int32_t maximumWait;
    std::int32_t widthLow;
    std::int32_t widthHigh;
};

constexpr Kind kEau{"tabEau", etatSechage, 0, 499, 2, 2};
constexpr Kind kVolcan{"tabVolcan", etatRefroidissement, 1, 30, 1, 5};

std::string Fault(const Kind& kind, std::size_t slot, const Cparticule& p, const std::string& what)
{
    std::ostringstream text;
    text.precision(17);
    text << kind.pool << "[" << slot << "] " << what << " (etat \"" << p.etat << "\", compteur " << p.compteur << ", x "
         << p.x << ", y " << p.y << ", vx " << p.vx << ", vy " << p.vy << ", ay " << p.ay << ", rouge " << p.rouge
         << ", vert " << p.vert << ", bleu " << p.bleu << ", epaisseur " << p.epaisseur << ")";
    return text.str();
}

// The particle's own colour component; the other two stay 0 for ever.
std::int32_t Shade(const Kind& kind, const Cparticule& p)
{
    return &kind == &kEau ? p.bleu : p.rouge;
}
bool OthersBlack(const Kind& kind, const Cparticule& p)
{
    return &kind == &kEau ? (p.rouge == 0 && p.vert == 0) : (p.vert == 0 && p.bleu == 0);
}

std::string Check(const Kind& kind, std::size_t slot, const Cparticule& p)
{
    const bool waiting = p.etat == etatAttente;
    const bool flying = p.etat == etatVol;
    const bool fading = p.etat == kind.fadeName;
    if (!waiting && !flying && !fading) {
        return Fault(kind, slot, p, "has a state name its kind does not use");
    }
    for (double real : {p.x, p.y, p.vx, p.vy, p.ax, p.ay}) {
        if (!std::isfinite(real)) {
            return Fault(kind, slot, p, "has a real that is not finite");
        }
    }
    if (p.ax != 0.0) {
        return Fault(kind, slot, p, "has a horizontal acceleration");
    }
    if (!OthersBlack(kind, p)) {
        return Fault(kind, slot, p, "has a colour component its kind never sets");
    }
    const std::int32_t shade = Shade(kind, p);
    const bool thrown = p.epaisseur != 0;
    if (thrown && (p.epaisseur < kind.widthLow || p.epaisseur > kind.widthHigh)) {
        return Fault(kind, slot, p, "has a pen width out of range");
    }
    if (waiting) {
        // Created with a wait of 0 to 499 (fountain) or 1 to 30 (volcano),
        // and thrown before it would go below the least.
        if (p.compteur < kind.minimumWait || p.compteur > kind.maximumWait) {
            return Fault(kind, slot, p, "waits out of range");
        }
        if (shade < -9 || shade > 0) {
            return Fault(kind, slot, p, "waits with a colour that a fade cannot leave");
        }
        return {};
    }
    if (!thrown) {
        return Fault(kind, slot, p, "is in the air or fading without having been thrown");
    }
    if (p.compteur < -1 || p.compteur > 0) {
        return Fault(kind, slot, p, "left its wait with a counter other than 0 or -1");
    }
    if (shade < 0 || shade > 254) {
        return Fault(kind, slot, p, "has a shade out of 0 to 254");
    }
    if (&kind == &kEau ? p.ay < 0.5 : p.ay != 0.5) {
        return Fault(kind, slot, p, "has a gravity its life cycle never gives");
    }
    return {};
}

}  // namespace

void InvariantChecker::BeforeTick()
{
    steps_.clear();
    const auto record = [this](const Cparticule& p, const char* fadeName) {
        steps_.push_back(p.etat == etatVol ? Step::Fly : p.etat == fadeName ? Step::Fade : Step::Wait);
    };
    for (const CparticuleJetEau* p : tabEau) {
        record(*p, etatSechage);
    }
    for (const CparticuleVolcan* p : tabVolcan) {
        record(*p, etatRefroidissement);
    }
    lines_ = counting::LinesDrawn();
}

std::string InvariantChecker::AfterTick()
{
    std::uint64_t owed = 0;
    for (std::size_t slot = 0; slot < NbEau + NbVolcan; ++slot) {
        const bool eau = slot < NbEau;
        const Kind& kind = eau ? kEau : kVolcan;
        const std::size_t index = eau ? slot : slot - NbEau;
        const Cparticule& p = eau ? static_cast<const Cparticule&>(*tabEau[index]) : *tabVolcan[index];
        if (std::string fault = Check(kind, index, p); !fault.empty()) {
            return fault;
        }
        // A flight step takes the dot off and puts it back; a fade takes it
        // off and puts it back dimmer unless it has gone black; a wait
        // draws nothing.
        switch (steps_.empty() ? Step::Wait : steps_[slot]) {
        case Step::Fly:
            owed += 2;
            break;
        case Step::Fade:
            owed += p.etat == etatAttente ? 1u : 2u;
            break;
        case Step::Wait:
            break;
        }
    }
    const std::uint64_t drawn = counting::LinesDrawn() - lines_;
    if (drawn != owed) {
        std::ostringstream text;
        text << "the canvas drew " << drawn << " lines where the particles' steps call for " << owed;
        return text.str();
    }
    return {};
}
