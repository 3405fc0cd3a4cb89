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
    const platform::PixelSurface& surface = platform::headless::Surface(*Form1);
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
struct Life {
    const char* kind;
    const Cparticule* (*particle)();
    std::int32_t Cparticule::*component;
    // Thrown at tick 1.
    std::int32_t width;
    std::int32_t red, green, blue;
    double x, y, vx, vy, ay;
    // Landed at tick `landing`, in the state `landed`, at (landedX,
    // landedY), with the gravity grown by 0.1 at each flight step.
    int landing;
    const char* landed;
    double landedX, landedY, landedAy;
    // The pixel that the dot is drawn at (the pen's square around it),
    // how the component's value shows there, and whether no other dot
    // crosses it while it fades.
    std::int32_t pixelX, pixelY;
    int shift;
    bool fadesAlone;
    // Waiting again at tick `waiting`, the component at `last` (a positive
    // one loses 10, even below 0), the wait between `leastWait` and
    // `mostWait`.
    int waiting;
    std::int32_t last;
    std::int32_t leastWait, mostWait;
};

const Life kLives[] = {
    {.kind = "fountain particle 0",
     .particle = [] { return static_cast<const Cparticule*>(tabEau[0]); },
     .component = &Cparticule::bleu,
     .width = 2,
     .red = 0,
     .green = 0,
     .blue = 180,
     .x = 100.0,
     .y = 320.0,
     .vx = 6.714033665135503,
     .vy = -10.72800714801997,
     .ay = 0.5,
     .landing = 22,
     .landed = "sechage",
     .landedX = 240.99470696784556,
     .landedY = 387.3118498915809,
     .landedAy = 2.600000000000001,
     .pixelX = 241,
     .pixelY = 387,
     .shift = 16,
     .fadesAlone = true,
     .waiting = 40,
     .last = 0,
     .leastWait = 0,
     .mostWait = 499},
    {.kind = "volcano particle 1",
     .particle = [] { return static_cast<const Cparticule*>(tabVolcan[1]); },
     .component = &Cparticule::rouge,
     .width = 5,
     .red = 253,
     .green = 0,
     .blue = 0,
     .x = 464.0,
     .y = 320.0,
     .vx = -1.7834381544962525,
     .vy = -11.402484014164656,
     .ay = 0.5,
     .landing = 51,
     .landed = "refroidissement",
     .landedX = 374.8280922751874,
     .landedY = 387.3757992917672,
     .landedAy = 0.5,
     .pixelX = 375,
     .pixelY = 387,
     .shift = 0,
     .fadesAlone = false,
     .waiting = 77,
     .last = -7,
     .leastWait = 1,
     .mostWait = 30},
};

TEST_F(Animation, TheFirstTickThrowsTheParticlesWaitingZeroOrOneAndDrawsNothing)
{
    Tick();
    EXPECT_EQ(CountThrown(), 41 + 21 * 1000);
    EXPECT_TRUE(CanvasIsBlack());
    for (const Life& life : kLives) {
        const Cparticule& p = *life.particle();
        EXPECT_EQ(p.etat, "vol") << life.kind;
        EXPECT_EQ(p.epaisseur, life.width) << life.kind;
        EXPECT_EQ(p.rouge, life.red) << life.kind;
        EXPECT_EQ(p.vert, life.green) << life.kind;
        EXPECT_EQ(p.bleu, life.blue) << life.kind;
        EXPECT_EQ(p.x, life.x) << life.kind;
        EXPECT_EQ(p.y, life.y) << life.kind;
        EXPECT_EQ(p.vx, life.vx) << life.kind;
        EXPECT_EQ(p.vy, life.vy) << life.kind;
        EXPECT_EQ(p.ax, 0.0) << life.kind;
        EXPECT_EQ(p.ay, life.ay) << life.kind;
    }
}

TEST_F(Animation, AParticleOfEachKindFliesLandsFadesAndWaitsAgain)
{
    for (const Life& life : kLives) {
        animation::Stop();
        animation::Start();
        const Cparticule& p = *life.particle();
        Tick(life.landing - 1);
        EXPECT_EQ(p.etat, "vol") << life.kind << ": still in flight";
        Tick();
        EXPECT_EQ(p.etat, life.landed) << life.kind;
        EXPECT_EQ(p.x, life.landedX) << life.kind;
        EXPECT_EQ(p.y, life.landedY) << life.kind;
        EXPECT_EQ(p.ay, life.landedAy) << life.kind;
        EXPECT_EQ(p.vx, life.vx) << life.kind << ": the horizontal speed never changes";
        const auto shown = [&](std::int32_t value) { return static_cast<std::uint32_t>(value) << life.shift; };
        EXPECT_EQ(p.*life.component, life.red + life.green + life.blue) << life.kind;
        for (std::int32_t dy = -(p.epaisseur - 1) / 2; dy <= p.epaisseur / 2; ++dy) {
            for (std::int32_t dx = -(p.epaisseur - 1) / 2; dx <= p.epaisseur / 2; ++dx) {
                EXPECT_EQ(PixelAt(life.pixelX + dx, life.pixelY + dy), shown(p.*life.component))
                    << life.kind << ": the dot, " << p.epaisseur << " pixels square";
            }
        }
        for (int tick = life.landing + 1; tick < life.waiting; ++tick) {
            const std::int32_t before = p.*life.component;
            Tick();
            ASSERT_EQ(p.etat, life.landed) << life.kind << ", tick " << tick;
            ASSERT_EQ(p.*life.component, before - 10) << life.kind << ", tick " << tick;
            if (life.fadesAlone) {
                ASSERT_EQ(PixelAt(life.pixelX, life.pixelY), shown(p.*life.component))
                    << life.kind << ", tick " << tick << ": the dot dims on the canvas";
            }
        }
        Tick();
        EXPECT_EQ(p.etat, "attente") << life.kind;
        EXPECT_EQ(p.*life.component, life.last) << life.kind;
        if (life.fadesAlone) {
            EXPECT_EQ(PixelAt(life.pixelX, life.pixelY), 0u) << life.kind << ": the last step takes the dot off";
        }
        EXPECT_GE(p.compteur, life.leastWait) << life.kind;
        EXPECT_LE(p.compteur, life.mostWait) << life.kind;
    }
}
