// Random histories of the window's size, seeded so that each can be
// replayed, with the invariant checker after every tick. A failing history
// is printed as the particules-replay command that runs it again.
#include "animation_fixture.h"
#include "invariants.h"
#include "pixels/memory_window.h"

#include <random>
#include <sstream>
#include <string>

namespace {

struct Size {
    std::int32_t width;
    std::int32_t height;
};

// Sizes from the classes that matter: a width of 1, a ground line above
// the window (height under 100), a throw point at or below the ground line
// (300 or less), ordinary windows, and huge ones.
Size RandomSize(std::mt19937& random)
{
    const auto between = [&random](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    switch (between(0, 9)) {
    case 0:
        return Size{1, between(1, 4096)};
    case 1:
        return Size{between(1, 4096), between(1, 99)};
    case 2:
        return Size{between(1, 800), between(100, 300)};
    case 3:
        return Size{between(1000, 4096), between(1000, 4096)};
    default:
        return Size{between(1, 1200), between(1, 1000)};
    }
}

}  // namespace

TEST_F(Animation, RandomSizeHistoriesKeepEveryParticleSound)
{
    constexpr int kHistories = 24;
    constexpr int kTicks = 160;
    for (int seed = 1; seed <= kHistories; ++seed) {
        TearDown();
        SetUp();
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
        // Some histories change size every tick, some now and then.
        const double changeChance = seed % 4 == 0 ? 1.0 : 0.08;
        std::bernoulli_distribution change(changeChance);
        const Size first = RandomSize(random);
        platform::headless::Resize(Form1->WindowHandle(), first.width, first.height);
        std::ostringstream replay;
        replay << "particules-replay --ticks " << kTicks << " --size " << first.width << "x" << first.height;
        InvariantChecker checker;
        for (int tick = 1; tick <= kTicks; ++tick) {
            if (change(random)) {
                const Size size = RandomSize(random);
                platform::headless::Resize(Form1->WindowHandle(), size.width, size.height);
                replay << " --resize " << tick << ":" << size.width << "x" << size.height;
            }
            checker.BeforeTick();
            Tick();
            const std::string fault = checker.AfterTick();
            ASSERT_EQ(fault, "") << "seed " << seed << ", tick " << tick << "; replay with:\n"
                                 << replay.str() << " --state state.csv";
        }
    }
}

TEST_F(Animation, TheCheckerFindsAWaitingParticleThatDraws)
{
    InvariantChecker checker;
    checker.BeforeTick();
    Tick();
    EXPECT_EQ(checker.AfterTick(), "");
    checker.BeforeTick();
    Tick();
    tabEau[5]->Afficher();  // a waiting particle's dot
    EXPECT_NE(checker.AfterTick().find("the canvas drew"), std::string::npos);
    tabVolcan[7]->etat = "Vol";
    EXPECT_NE(checker.AfterTick().find("tabVolcan[7] has a state name"), std::string::npos);
}

// A side below zero is zero, and one past the memory window's bound is the
// bound (the tiles' arithmetic overflowed past INT32_MAX - 15), in the form
// as in the surface.
TEST_F(Animation, ASizeOutOfBoundsIsTheNearestBoundInTheFormAsInTheSurface)
{
    constexpr std::int32_t most = platform::MemoryWindow::kMostSide;
    const struct {
        Size size;
        Size held;
    } cases[] = {{{-5, 300}, {0, 300}},
                 {{400, -1}, {400, 0}},
                 {{-2147483647 - 1, -7}, {0, 0}},
                 {{2147483647, 2}, {most, 2}},
                 {{2147483647 - 15, 1}, {most, 1}},
                 {{3, most + 1}, {3, most}}};
    for (const auto& c : cases) {
        platform::headless::Resize(Form1->WindowHandle(), c.size.width, c.size.height);
        EXPECT_EQ(Form1->Width, c.held.width) << c.size.width;
        EXPECT_EQ(Form1->Height, c.held.height) << c.size.height;
        EXPECT_EQ(Canvas().Width(), Form1->Width);
        EXPECT_EQ(Canvas().Height(), Form1->Height);
        Tick();
    }
}
