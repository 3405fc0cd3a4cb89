// The creation and tick passes on the headless backend, against the
// figures that a run from the starting seed must give to the last bit.
#include "animation_fixture.h"

#include <string>

namespace {

int CountThrown()
{
    int count = 0;
    for (const CparticuleJetEau* p : tabEau) {
        count += p->etat == etatVol ? 1 : 0;
    }
    for (const CparticuleVolcan* p : tabVolcan) {
        count += p->etat == etatVol ? 1000 : 0;
    }
    return count;
}

bool CanvasIsBlack()
{
    const platform::PixelSurface& surface = platform::headless::Surface(Form1->WindowHandle());
    for (std::int32_t y = 0; y < surface.Height(); ++y) {
        for (std::int32_t x = 0; x < surface.Width(); ++x) {
            if (surface.Pixel(x, y) != 0) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

TEST_F(Animation, CreationGivesEveryParticleItsFirstWaitInSlotOrder)
{
    const int eau[] = {0, 15, 430, 101};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabEau[i]->compteur, eau[i]) << "fountain particle " << i;
    }
    const int volcan[] = {10, 1, 7, 9};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabVolcan[i]->compteur, volcan[i]) << "volcano particle " << i;
    }
    for (const CparticuleJetEau* p : tabEau) {
        ASSERT_EQ(p->etat, "attente");
        ASSERT_EQ(p->x, 0.0);
        ASSERT_EQ(p->epaisseur, 0);
    }
    for (const CparticuleVolcan* p : tabVolcan) {
        ASSERT_EQ(p->etat, "attente");
        ASSERT_GE(p->compteur, 1);
        ASSERT_LE(p->compteur, 30);
    }
    EXPECT_TRUE(CanvasIsBlack());
}

// What one particle of each kind holds once thrown (tick 1), and its life
// after: the landing tick, where it lands and is drawn, the fading of its
// colour component on the canvas, and its next wait.

// Its pen width, colour, place, speed and gravity at tick 1.
struct Thrown {
    std::int32_t width;
    std::int32_t red, green, blue;
    double x, y, vx, vy, ay;
};
// Landed at tick `tick`, in the state `state`, at (x, y), with the gravity
// `ay` (grown by 0.1 at each flight step, for the fountain).
struct Landing {
    int tick;
    const char* state;
    double x, y, ay;
};
// The pixel that the dot is drawn at (the pen's square around it), how the
// component's value shows there, and whether no other dot crosses it while
// it fades.
struct Dot {
    std::int32_t x, y;
    int shift;
    bool fadesAlone;
};
// Waiting again at tick `tick`, the component at `last` (a positive one
// loses 10, even below 0), the wait between `least` and `most`.
struct NextWait {
    int tick;
    std::int32_t last, least, most;
};
struct Life {
    const char* kind;
    const Cparticule* (*particle)();
    std::int32_t Cparticule::*component;
    Thrown thrown;
    Landing landing;
    Dot dot;
    NextWait next;
};

const Cparticule* FountainZero()
{
    return tabEau[0];
}
const Cparticule* VolcanoOne()
{
    return tabVolcan[1];
}

// clang-format off
const Life kLives[] = {
    {"fountain particle 0", FountainZero, &Cparticule::bleu,
     {2, 0, 0, 180, 100.0, 320.0, 6.714033665135503, -10.72800714801997, 0.5},
     {22, "sechage", 240.99470696784556, 387.3118498915809, 2.600000000000001},
     {241, 387, 16, true}, {40, 0, 0, 499}},
    {"volcano particle 1", VolcanoOne, &Cparticule::rouge,
     {5, 253, 0, 0, 464.0, 320.0, -1.7834381544962525, -11.402484014164656, 0.5},
     {51, "refroidissement", 374.8280922751874, 387.3757992917672, 0.5},
     {375, 387, 0, false}, {77, -7, 1, 30}},
};
// clang-format on

TEST_F(Animation, TheFirstTickThrowsTheParticlesWaitingZeroOrOneAndDrawsNothing)
{
    Tick();
    EXPECT_EQ(CountThrown(), 41 + 21 * 1000);
    EXPECT_TRUE(CanvasIsBlack());
    for (const Life& life : kLives) {
        const Cparticule& p = *life.particle();
        EXPECT_EQ(p.etat, "vol") << life.kind;
        EXPECT_EQ(p.epaisseur, life.thrown.width) << life.kind;
        EXPECT_EQ(p.rouge, life.thrown.red) << life.kind;
        EXPECT_EQ(p.vert, life.thrown.green) << life.kind;
        EXPECT_EQ(p.bleu, life.thrown.blue) << life.kind;
        EXPECT_EQ(p.x, life.thrown.x) << life.kind;
        EXPECT_EQ(p.y, life.thrown.y) << life.kind;
        EXPECT_EQ(p.vx, life.thrown.vx) << life.kind;
        EXPECT_EQ(p.vy, life.thrown.vy) << life.kind;
        EXPECT_EQ(p.ax, 0.0) << life.kind;
        EXPECT_EQ(p.ay, life.thrown.ay) << life.kind;
    }
}

TEST_F(Animation, AParticleOfEachKindFliesLandsFadesAndWaitsAgain)
{
    for (const Life& life : kLives) {
        animation::Stop();
        animation::Start();
        const Cparticule& p = *life.particle();
        Tick(life.landing.tick - 1);
        EXPECT_EQ(p.etat, "vol") << life.kind << ": still in flight";
        Tick();
        EXPECT_EQ(p.etat, life.landing.state) << life.kind;
        EXPECT_EQ(p.x, life.landing.x) << life.kind;
        EXPECT_EQ(p.y, life.landing.y) << life.kind;
        EXPECT_EQ(p.ay, life.landing.ay) << life.kind;
        EXPECT_EQ(p.vx, life.thrown.vx) << life.kind << ": the horizontal speed never changes";
        const auto shown = [&](std::int32_t value) { return static_cast<std::uint32_t>(value) << life.dot.shift; };
        EXPECT_EQ(p.*life.component, life.thrown.red + life.thrown.green + life.thrown.blue) << life.kind;
        for (std::int32_t dy = -(p.epaisseur - 1) / 2; dy <= p.epaisseur / 2; ++dy) {
            for (std::int32_t dx = -(p.epaisseur - 1) / 2; dx <= p.epaisseur / 2; ++dx) {
                EXPECT_EQ(PixelAt(life.dot.x + dx, life.dot.y + dy), shown(p.*life.component))
                    << life.kind << ": the dot, " << p.epaisseur << " pixels square";
            }
        }
        for (int tick = life.landing.tick + 1; tick < life.next.tick; ++tick) {
            const std::int32_t before = p.*life.component;
            Tick();
            ASSERT_EQ(p.etat, life.landing.state) << life.kind << ", tick " << tick;
            ASSERT_EQ(p.*life.component, before - 10) << life.kind << ", tick " << tick;
            if (life.dot.fadesAlone) {
                ASSERT_EQ(PixelAt(life.dot.x, life.dot.y), shown(p.*life.component))
                    << life.kind << ", tick " << tick << ": the dot dims on the canvas";
            }
        }
        Tick();
        EXPECT_EQ(p.etat, "attente") << life.kind;
        EXPECT_EQ(p.*life.component, life.next.last) << life.kind;
        if (life.dot.fadesAlone) {
            EXPECT_EQ(PixelAt(life.dot.x, life.dot.y), 0u) << life.kind << ": the last step takes the dot off";
        }
        EXPECT_GE(p.compteur, life.next.least) << life.kind;
        EXPECT_LE(p.compteur, life.next.most) << life.kind;
    }
}
