// The animation started, stepped and stopped outside the program's own
// entry (animation_run.h): the tools', tests' and benchmarks' one start.
#include "animation_run.h"

#include "backends/headless/headless.h"
#include "library/application.h"
#include "main.h"
#include "random.h"

namespace animation {

void Start()
{
    Stop();
    RandSeed = 0;
    Application->CreateForm(Form1);
}

void Stop()
{
    if (Form1 != nullptr) {
        Form1->Free();
        Form1 = nullptr;
    }
}

void Step()
{
    platform::headless::Tick();
}

}  // namespace animation
