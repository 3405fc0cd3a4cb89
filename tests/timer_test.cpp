// The timer component on the headless backend's clock: which changes
// re-arm it, and the ends of the message loop that its handlers choose.
#include "backends/headless/headless.h"
#include "library/application.h"
#include "library/form.h"
#include "library/timer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Timers that note their names in `ticks`, in the order the clock ticks
// them: the order in which they were last armed.
struct Named {
    Named(const char* name, std::vector<std::string>& ticks)
    {
        timer.Interval = 50;
        timer.OnTimer = [name, &ticks](TObject* /*sender*/) { ticks.emplace_back(name); };
    }
    TTimer timer{nullptr};
};

}  // namespace

TEST(Timer, EveryChangeReArmsItAndOnlyARunningOneTicks)
{
    std::vector<std::string> ticks;
    Named a("a", ticks);
    Named b("b", ticks);
    const auto tick = [&ticks] {
        ticks.clear();
        platform::headless::Tick();
        return ticks;
    };
    using Order = std::vector<std::string>;
    EXPECT_EQ(tick(), (Order{"a", "b"}));
    a.timer.Interval = 100;
    EXPECT_EQ(tick(), (Order{"b", "a"})) << "a new interval re-arms it";
    b.timer.Enabled = false;
    EXPECT_EQ(tick(), (Order{"a"})) << "disabled, it is disarmed";
    b.timer.Enabled = true;
    EXPECT_EQ(tick(), (Order{"a", "b"})) << "enabled again, armed again";
    a.timer.Interval = 0;
    EXPECT_EQ(tick(), (Order{"b"})) << "an interval of 0 stops it";
    a.timer.Interval = 50;
    b.timer.OnTimer = nullptr;
    EXPECT_EQ(tick(), (Order{"a"})) << "without a handler it does not run";
    b.timer.OnTimer = [&ticks](TObject* /*sender*/) { ticks.emplace_back("b again"); };
    EXPECT_EQ(tick(), (Order{"a", "b again"})) << "a new handler re-arms it";
}

#if GTEST_HAS_DEATH_TEST && defined(__unix__)

namespace {

// A form with a window, as a form loaded from its description has.
class SmallForm : public TForm {
public:
    explicit SmallForm(TComponent* owner) : TForm(owner)
    {
        TFormDescription description;
        description.Width = 200;
        description.Height = 100;
        Load(description);
    }
};

// A main form whose 10 ms timer calls `end` at its third tick; the process
// exits with the number of ticks once Run() returns, or with 100 at the
// tenth tick, should the loop not end.
[[noreturn]] void RunUntilTheThirdTick(void (*end)(TForm& form))
{
    SmallForm* form = nullptr;
    Application->CreateForm(form);
    auto* timer = new TTimer(form);
    int ticks = 0;
    timer->Interval = 10;
    timer->OnTimer = [&ticks, form, end](TObject* /*sender*/) {
        if (++ticks == 3) {
            end(*form);
        } else if (ticks == 10) {
            std::_Exit(100);
        }
    };
    Application->Run();
    std::_Exit(ticks);
}

}  // namespace

TEST(HeadlessRun, EndsAfterTheTickInWhichAHandlerTerminatesTheApplicationOrClosesTheMainForm)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunUntilTheThirdTick([](TForm& /*form*/) { Application->Terminate(); }), ::testing::ExitedWithCode(3),
                "");
    EXPECT_EXIT(RunUntilTheThirdTick([](TForm& form) { form.Close(); }), ::testing::ExitedWithCode(3), "");
}

#endif
