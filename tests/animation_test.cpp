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

TEST_F(Animation, TheFirstTickThrowsTheParticlesWaitingZeroOrOneAndDrawsNothing)
{
    Tick();
    EXPECT_EQ(CountThrown(), 41 + 21 * 1000);
    EXPECT_TRUE(CanvasIsBlack());

    const CparticuleJetEau& eau = *tabEau[0];
    EXPECT_EQ(eau.etat, "vol");
    EXPECT_EQ(eau.epaisseur, 2);
    EXPECT_EQ(eau.rouge, 0);
    EXPECT_EQ(eau.vert, 0);
    EXPECT_EQ(eau.bleu, 180);
    EXPECT_EQ(eau.x, 100.0);
    EXPECT_EQ(eau.y, 320.0);
    EXPECT_EQ(eau.vx, 6.714033665135503);
    EXPECT_EQ(eau.vy, -10.72800714801997);
    EXPECT_EQ(eau.ax, 0.0);
    EXPECT_EQ(eau.ay, 0.5);

    const CparticuleVolcan& volcan = *tabVolcan[1];
    EXPECT_EQ(volcan.etat, "vol");
    EXPECT_EQ(volcan.epaisseur, 5);
    EXPECT_EQ(volcan.rouge, 253);
    EXPECT_EQ(volcan.vert, 0);
    EXPECT_EQ(volcan.bleu, 0);
    EXPECT_EQ(volcan.x, 464.0);
    EXPECT_EQ(volcan.y, 320.0);
    EXPECT_EQ(volcan.vx, -1.7834381544962525);
    EXPECT_EQ(volcan.vy, -11.402484014164656);
    EXPECT_EQ(volcan.ay, 0.5);
}

TEST_F(Animation, FountainParticleZeroFliesLandsDriesAndWaitsAgain)
{
    const CparticuleJetEau& p = *tabEau[0];
    Tick(21);
    EXPECT_EQ(p.etat, "vol") << "still in flight after tick 21";
    EXPECT_LT(p.y, 380.0);
    Tick();  // tick 22: the landing step
    EXPECT_EQ(p.etat, "sechage");
    EXPECT_EQ(p.x, 240.99470696784556);
    EXPECT_EQ(p.y, 387.3118498915809);
    EXPECT_EQ(p.bleu, 180);
    double gravity = 0.5;
    for (int step = 0; step < 21; ++step) {
        gravity = gravity + 0.1;
    }
    EXPECT_EQ(p.ay, gravity) << "the gravity grows by 0.1 at each of the 21 flight steps";
    EXPECT_EQ(p.vx, 6.714033665135503) << "and the horizontal speed never changes";
    // The width-2 dot at pixel (241, 387) in the particle's blue.
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            EXPECT_EQ(PixelAt(241 + dx, 387 + dy), 0x00B40000u);
        }
    }
    for (int tick = 23; tick <= 39; ++tick) {
        Tick();
        const int blue = 170 - 10 * (tick - 23);
        ASSERT_EQ(p.etat, "sechage") << "tick " << tick;
        ASSERT_EQ(p.bleu, blue) << "tick " << tick;
        ASSERT_EQ(PixelAt(241, 387), static_cast<std::uint32_t>(blue) << 16) << "the dot dims on the canvas";
    }
    Tick();  // tick 40
    EXPECT_EQ(p.etat, "attente");
    EXPECT_EQ(p.bleu, 0);
    EXPECT_EQ(PixelAt(241, 387), 0u) << "the last drying step takes the dot off";
    EXPECT_GE(p.compteur, 0);
    EXPECT_LE(p.compteur, 499);
}

TEST_F(Animation, VolcanoParticleOneFliesLandsCoolsAndWaitsAgain)
{
    const CparticuleVolcan& p = *tabVolcan[1];
    Tick(50);
    EXPECT_EQ(p.etat, "vol");
    Tick();  // tick 51
    EXPECT_EQ(p.etat, "refroidissement");
    EXPECT_EQ(p.x, 374.8280922751874);
    EXPECT_EQ(p.y, 387.3757992917672);
    EXPECT_EQ(p.rouge, 253);
    EXPECT_EQ(PixelAt(375, 387), 253u) << "drawn at pixel (375, 387)";
    for (int tick = 52; tick <= 76; ++tick) {
        Tick();
        ASSERT_EQ(p.etat, "refroidissement") << "tick " << tick;
        ASSERT_EQ(p.rouge, 243 - 10 * (tick - 52)) << "tick " << tick;
    }
    EXPECT_EQ(p.rouge, 3);
    Tick();  // tick 77
    EXPECT_EQ(p.etat, "attente");
    EXPECT_EQ(p.rouge, -7) << "a positive component loses 10, even below 0";
    EXPECT_GE(p.compteur, 1);
    EXPECT_LE(p.compteur, 30);
}
