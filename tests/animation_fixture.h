// The main window on the headless backend, created afresh for each test
// from a random source back at its starting seed.
#pragma once

#include "animation_run.h"
#include "backends/headless/headless.h"
#include "jetdeau.h"
#include "library/application.h"
#include "main.h"
#include "random.h"
#include "Volcan.h"

#include <gtest/gtest.h>

class Animation : public ::testing::Test {
protected:
    void SetUp() override { animation::Start(); }

    void TearDown() override { animation::Stop(); }

    static void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            animation::Step();
        }
    }

    static platform::PixelSurface& Canvas() { return platform::headless::Surface(Form1->WindowHandle()); }

    static std::uint32_t PixelAt(std::int32_t x, std::int32_t y) { return Canvas().Pixel(x, y); }
};
