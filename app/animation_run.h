// The animation as the tools, tests and benchmarks run it: without the
// program's entry and on the headless backend, started from its seed as
// the program starts it, and stepped by its caller one tick at a time. The
// program itself starts as its entry says (particules.cpp).
#pragma once

namespace animation {

// The random source back at its seed and Form1 created (the creation
// pass), after the release pass of the Form1 before, if any.
void Start();
// Form1's release pass, and Form1 gone; nothing if there is none.
void Stop();
// One tick of Form1's clock: the tick pass.
void Step();

}  // namespace animation
