// The life cycles one step at a time, on particles set up by hand, and the
// window's size as the particles read it.
#include "animation_fixture.h"
#include "rounding.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A fountain particle about to fly from `y` at the given speeds.
CparticuleJetEau FlyingJetEau(double y, double vx, double vy)
{
    // Every field is set after construction, so a test can change one of them on the returned copy
    // and still know the rest. The blue of 100 is bright enough to draw a visible dot.
    CparticuleJetEau p;
    p.etat = etatVol;
    p.epaisseur = 2;
    p.bleu = 100;
    p.x = 100;
    p.y = y;
    p.vx = vx;
    p.vy = vy;
    // A fountain step adds 0.1 to ay, then ay to vy, then vy to y. From 0.5 the first step
    // therefore speeds the fall by 0.6.
    p.ay = 0.5;
    return p;
}

// A volcano particle in the state `etat` at (x, y), of the pen width given.
CparticuleVolcan VolcanAt(const char* etat, double x, double y, std::int32_t epaisseur)
{
    // The three colours, the speeds and the gravity keep the zeros of the constructor, so without
    // further settings this particle is black and still.
    CparticuleVolcan p;
    p.etat = etat;
    p.epaisseur = epaisseur;
    p.x = x;
    p.y = y;
    return p;
}

}  // namespace

TEST_F(Animation, ANewParticleWaitsWithEveryNumberAtZero)
{
    const CparticuleJetEau eau;
    const CparticuleVolcan volcan;
    for (const Cparticule* p : {static_cast<const Cparticule*>(&eau), static_cast<const Cparticule*>(&volcan)}) {
        EXPECT_EQ(p->etat, "attente");
        for (const double number : {p->x, p->y, p->vx, p->vy, p->ax, p->ay}) {
            EXPECT_EQ(number, 0.0);
            // -0.0 compares equal to 0.0, so the comparison above cannot tell them apart; the sign
            // bit can.
            EXPECT_FALSE(std::signbit(number)) << "+0, not -0";
        }
        for (const std::int32_t number : {p->rouge, p->vert, p->bleu, p->compteur, p->epaisseur}) {
            EXPECT_EQ(number, 0);
        }
    }
}

TEST_F(Animation, AWaitOfKThrowsInTheKthWaitingStepAndZeroInTheFirst)
{
    struct Case {
        int wait;
        int throwStep;
    };
    // Waits of 0 and 1 both throw in step 1; from there on the step number equals the wait.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{7, 7}}) {
        CparticuleJetEau eau;
        CparticuleVolcan volcan;
        eau.compteur = c.wait;
        volcan.compteur = c.wait;
        for (int step = 1; step <= c.throwStep; ++step) {
            // Checked before each step, so a throw that comes too early fails here: with a wait of
            // 7 the fountain particle must still be waiting when step 7 begins.
            ASSERT_EQ(eau.etat, "attente") << "wait " << c.wait << " step " << step;
            eau.Evoluer();
            volcan.Evoluer();
        }
        EXPECT_EQ(eau.etat, "vol") << "wait " << c.wait;
        if (c.wait > 0) {
            EXPECT_EQ(volcan.etat, "vol") << "wait " << c.wait;
        }
    }
    EXPECT_EQ(PixelAt(100, 320), 0u) << "a throw draws nothing";
}

TEST_F(Animation, ReachingTheGroundLineExactlyIsALanding)
{
    // Thrown at -11 from the crater with a gravity of 0.5, the 48th step
    // comes down to 380.0 exactly.
    CparticuleVolcan p = VolcanAt(etatVol, 464, 320, 1);
    p.rouge = 50;
    // After n steps y is 320 - 11n + n(n + 1) / 4: 367 at step 47, and 13 more makes 380 at step
    // 48. All the values are multiples of a half, which a double holds exactly, so the test may
    // compare with equality.
    p.vy = -11;
    p.ay = 0.5;
    for (int step = 1; step < 48; ++step) {
        p.Evoluer();
        ASSERT_EQ(p.etat, "vol") << "step " << step;
    }
    p.Evoluer();
    EXPECT_EQ(p.y, 380.0);
    EXPECT_EQ(p.etat, "refroidissement");
    // Red is the low byte of a pixel, and the landing has not dimmed it yet: 50 is still the full
    // colour.
    EXPECT_EQ(PixelAt(464, 380), 50u) << "the landing step draws too";

    CparticuleJetEau above = FlyingJetEau(379.4, 0, -0.1);
    above.Evoluer();  // ay 0.6: vy 0.5, y 379.9
    // 379.9 would round to pixel row 380, yet the flight goes on: the ground line is compared with
    // the unrounded y.
    EXPECT_EQ(above.etat, "vol");
    CparticuleJetEau onTheLine = FlyingJetEau(379.5, 0, 0);
    // With the helper's 0.5 the step would end at 380.1, past the line and not on it.
    onTheLine.ay = 0.4;
    onTheLine.Evoluer();  // ay 0.5: vy 0.5, y 380.0 exactly
    EXPECT_EQ(onTheLine.y, 380.0);
    EXPECT_EQ(onTheLine.etat, "sechage");
}

TEST_F(Animation, ABlackThrowFliesUnseenAndWaitsAgainAtItsFirstFade)
{
    // The first step moves up by 9.4 to 310.6, far from the ground line at 380, so the particle
    // stays in flight whatever its colour. The fading state is then set by hand to avoid flying
    // the whole arc.
    CparticuleJetEau eau = FlyingJetEau(320, 5, -10);
    eau.bleu = 0;
    eau.Evoluer();
    EXPECT_EQ(eau.etat, "vol");
    eau.etat = etatSechage;
    eau.Evoluer();
    EXPECT_EQ(eau.etat, "attente");

    CparticuleVolcan volcan = VolcanAt(etatRefroidissement, 50, 50, 3);
    volcan.Evoluer();
    EXPECT_EQ(volcan.etat, "attente");
    // The new wait is at least 1, so the particle spends at least one step waiting before it is
    // thrown again.
    EXPECT_GE(volcan.compteur, 1);
    EXPECT_TRUE(Canvas().Pixel(50, 50) == 0u);
}

TEST_F(Animation, FadingDimsEachPositiveComponentAndClearsTheOthers)
{
    // A fade takes 10 from a component above zero and sets any other to 0. A component can thus be
    // negative for one step: 5 becomes -5, then 0. The particle waits again once no component is
    // above zero, here in the third step, when blue goes from 1 to -9.
    CparticuleVolcan p = VolcanAt(etatRefroidissement, 10, 10, 1);
    p.rouge = 5;
    p.vert = -3;
    p.bleu = 21;
    p.Evoluer();
    EXPECT_EQ(p.rouge, -5);
    EXPECT_EQ(p.vert, 0);
    EXPECT_EQ(p.bleu, 11);
    // The low byte of -5 is 0xFB, so this dot has a strong red for one step.
    EXPECT_EQ(PixelAt(10, 10), RGBToColor(-5, 0, 11)) << "each component is cut to its low byte";
    p.Evoluer();
    EXPECT_EQ(p.rouge, 0);
    EXPECT_EQ(p.bleu, 1);
    p.Evoluer();
    EXPECT_EQ(p.bleu, -9);
    EXPECT_EQ(p.etat, "attente");
    EXPECT_EQ(PixelAt(10, 10), 0u);
}

TEST_F(Animation, AnotherParticlesEraseTakesADotOffUntilItIsDrawnAgain)
{
    // The pen width of 2 makes the dot cover columns 30 and 31 and rows 50 and 51. Its blue of 100
    // sits in bits 16 to 23 of the pixel.
    CparticuleJetEau a = FlyingJetEau(50, 0, 0);
    a.x = 30;
    // At (30, 50) once rounded, inside a's dot.
    const CparticuleVolcan b = VolcanAt(etatAttente, 30.4, 50.5, 1);
    a.Afficher();
    EXPECT_EQ(PixelAt(30, 50), 100u << 16);
    EXPECT_EQ(PixelAt(31, 51), 100u << 16);
    // 50.5 rounds to the even 50. Rounded up to 51, the erase would miss the pixel checked next.
    b.Effacer();
    EXPECT_EQ(PixelAt(30, 50), 0u);
    EXPECT_EQ(PixelAt(31, 51), 100u << 16) << "only b's width is erased";
    a.Afficher();
    EXPECT_EQ(PixelAt(30, 50), 100u << 16);
}

TEST_F(Animation, AnUnknownStateTextIsLeftAlone)
{
    // Whether a step changes a particle in that state: only the exact names
    // of its own life cycle do, each kind's fading one among them.
    struct Case {
        const char* text;
        bool eauSteps;
        bool volcanSteps;
    };
    const Case cases[] = {
        {"Vol", false, false},    {"attente ", false, false},       {"", false, false},
        {"sechage", true, false}, {"refroidissement", false, true}, {"VOL", false, false},
    };
    for (const Case& c : cases) {
        CparticuleJetEau eau = FlyingJetEau(10, 1, 1);
        CparticuleVolcan volcan;
        eau.etat = c.text;
        volcan.etat = c.text;
        eau.Evoluer();
        volcan.Evoluer();
        // A fading fountain particle keeps its place and its state in this step and only loses
        // blue, 100 to 90, so all three have to be looked at.
        EXPECT_EQ(eau.y != 10.0 || eau.etat != c.text || eau.bleu != 100, c.eauSteps) << c.text;
        // The state alone is enough here: this volcano particle is black, so one fading step
        // already sends it back to waiting.
        EXPECT_EQ(volcan.etat != c.text, c.volcanSteps) << c.text;
    }
}

TEST_F(Animation, AtAnOuterHeightOf240EveryFountainThrowLandsInItsFirstStep)
{
    // The ground line lies 100 above the outer height, at 140, which is higher on the screen than
    // the throw point at 160. A particle would have to rise more than 20 in its first step to stay
    // in the air.
    platform::headless::Resize(Form1->WindowHandle(), 696, 240);
    int thrown = 0;
    for (int tick = 1; tick <= 60; ++tick) {
        std::vector<bool> flying;
        for (const CparticuleJetEau* p : tabEau) {
            // Noted before the tick, because the tick changes the states. A throw only places the
            // particle, so one thrown in the last tick is still at its starting height.
            flying.push_back(p->etat == etatVol);
            if (flying.back()) {
                ++thrown;
                ASSERT_EQ(p->y, 160.0) << "thrown from two thirds of 240, then never in the air a second tick";
            }
        }
        Tick();
        for (std::size_t slot = 0; slot < NbEau; ++slot) {
            if (flying[slot]) {
                ASSERT_EQ(tabEau[slot]->etat, "sechage") << "slot " << slot << ", tick " << tick;
            }
        }
    }
    // Without throws the checks in the loop would pass unused; 60 ticks of about 20 throws give
    // some 1200.
    EXPECT_GT(thrown, 1000) << "about 20 throws a tick";
}

TEST_F(Animation, AResizeMovesTheGroundLineAtOnceAndTheThrowPointFromTheNextThrow)
{
    Tick(10);
    // References, so the checks after the resize see the same particles as they are then.
    const CparticuleJetEau& eau = *tabEau[0];
    const CparticuleVolcan& volcan = *tabVolcan[1];
    ASSERT_EQ(eau.etat, "vol");
    ASSERT_EQ(volcan.etat, "vol");
    // A ground line 20 pixels above both, further than either rises in a
    // step.
    const int h = static_cast<std::int32_t>(std::min(eau.y, volcan.y)) - 20 + 100;
    platform::headless::Resize(Form1->WindowHandle(), 697, h);
    EXPECT_EQ(Canvas().Width(), 697);
    Tick();
    EXPECT_EQ(eau.etat, "sechage") << "the higher ground line applies to the flight in progress";
    EXPECT_EQ(volcan.etat, "refroidissement");

    // The crater of a 697-wide window is at 464.67, rounded to 465.
    bool sawThrow = false;
    for (int tick = 0; tick < 40 && !sawThrow; ++tick) {
        // A slot that waited before the tick and flies after it was thrown in this very tick, so
        // it still stands at the throw point and its position can be compared exactly.
        std::vector<bool> waiting;
        for (const CparticuleVolcan* p : tabVolcan) {
            waiting.push_back(p->etat == etatAttente);
        }
        Tick();
        for (std::size_t slot = 0; slot < NbVolcan; ++slot) {
            if (waiting[slot] && tabVolcan[slot]->etat == etatVol) {
                EXPECT_EQ(tabVolcan[slot]->x, 465.0);
                EXPECT_EQ(tabVolcan[slot]->y, static_cast<double>(RoundHalfEven(h / 1.5)));
                sawThrow = true;
            }
        }
    }
    EXPECT_TRUE(sawThrow);
}

TEST_F(Animation, AResizeErasesTheClientAreaAndParticlesReadTheNewSize)
{
    Tick(30);
    // The black canvas expected below proves something only if there were dots to erase.
    bool anyDot = false;
    for (std::int32_t x = 0; x < 696 && !anyDot; ++x) {
        for (std::int32_t y = 0; y < 480 && !anyDot; ++y) {
            anyDot = PixelAt(x, y) != 0;
        }
    }
    ASSERT_TRUE(anyDot);
    platform::headless::Resize(Form1->WindowHandle(), 800, 600);
    EXPECT_EQ(static_cast<int>(Form1->Width), 800);
    EXPECT_EQ(static_cast<int>(Form1->Height), 600);
    // A grid of 115 columns by 200 rows stands for all 480,000 pixels.
    for (std::int32_t x = 0; x < 800; x += 7) {
        for (std::int32_t y = 0; y < 600; y += 3) {
            ASSERT_EQ(PixelAt(x, y), 0u);
        }
    }
}

TEST_F(Animation, AnExceptionInATickIsReportedAndTheClockGoesOn)
{
    auto* faulty = new TTimer(Form1);
    int ticks = 0;
    faulty->Interval = 50;
    faulty->OnTimer = [&ticks](TObject*) {
        // Counted before the throw, so failing ticks count too.
        ++ticks;
        throw std::runtime_error("a tick went wrong");
    };
    testing::internal::CaptureStderr();
    Tick(2);
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(reported, "a tick went wrong\na tick went wrong\n");
    EXPECT_EQ(tabEau[0]->etat, "vol") << "the other timer ticked as well";
    // The handler holds a reference to the local `ticks`, so the timer has to go before the test
    // returns.
    faulty->Free();
    Tick();
    EXPECT_EQ(ticks, 2) << "a freed timer ticks no more";
}
