// Google Benchmark programs for the tick pass, the dot, and how the cost
// per particle holds up as the pools grow. Not tests: nothing here is
// asserted; docs/performance.md keeps the figures.
#include "animation_run.h"
#include "backends/headless/headless.h"
#include "jetdeau.h"
#include "library/application.h"
#include "main.h"
#include "pixels/buffer_rotation.h"
#include "pixels/pixel_surface.h"
#include "pixels/scaled_buffers.h"
#include "pixels/scaled_view.h"
#include "random.h"
#include "Volcan.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The real tick pass of both pools at steady state, headless canvas
// included: ticks from 1,000 on.
void BM_TickPass(benchmark::State& state)
{
    animation::Start();
    for (int tick = 1; tick < 1000; ++tick) {
        animation::Step();
    }
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark's loop
        animation::Step();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(NbEau + NbVolcan));
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickPass)->Unit(benchmark::kMicrosecond);

// The same pass as the window program meets it: every tick after the
// caches have been filled with other data, as 50 ms of other programs
// leave them. Only the tick is timed.
void BM_TickPassCold(benchmark::State& state)
{
    animation::Start();
    for (int tick = 1; tick < 1000; ++tick) {
        animation::Step();
    }
    std::vector<std::uint64_t> other(std::size_t{64} * 1024 * 1024 / sizeof(std::uint64_t), 1);
    std::uint64_t sum = 0;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark's loop
        state.PauseTiming();
        for (std::uint64_t& word : other) {
            word += sum;
            sum += word;
        }
        state.ResumeTiming();
        animation::Step();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(NbEau + NbVolcan));
}
BENCHMARK(BM_TickPassCold)->Unit(benchmark::kMicrosecond);

// The pass at the window program's pace: each tick after 50 ms asleep,
// whatever the rest of the machine did to the caches meanwhile. Only the
// tick is timed; 200 ticks take ten seconds.
void BM_TickPassAfterSleep(benchmark::State& state)
{
    animation::Start();
    for (int tick = 1; tick < 1000; ++tick) {
        animation::Step();
    }
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark's loop
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state.ResumeTiming();
        animation::Step();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(NbEau + NbVolcan));
}
BENCHMARK(BM_TickPassAfterSleep)->Unit(benchmark::kMicrosecond)->Iterations(200);

// One dot of each pen width, at spread places of the designed client area.
void BM_Dot(benchmark::State& state)
{
    platform::PixelSurface surface(696 - 2, 480 - 25);
    const auto width = static_cast<std::int32_t>(state.range(0));
    std::int32_t x = 0;
    std::int32_t y = 0;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark's loop
        surface.Dot(x, y, width, 0x00B40000);
        x = (x + 37) % 694;
        y = (y + 23) % 455;
    }
    benchmark::DoNotOptimize(surface.Pixels());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Dot)->DenseRange(1, 5);

// Pools of the same classes, as large as asked, in the proportion of the
// program's (20 fountain particles to a volcano one), stepped on the
// designed window from the same seed: the time per particle should not
// grow with the pool.
void BM_Scale(benchmark::State& state)
{
    animation::Start();
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<CparticuleJetEau>> eau(count - count / 21);
    std::vector<std::unique_ptr<CparticuleVolcan>> volcan(count / 21);
    for (auto& p : eau) {
        p = std::make_unique<CparticuleJetEau>();
        p->PreparerAttente();
    }
    for (auto& p : volcan) {
        p = std::make_unique<CparticuleVolcan>();
        p->PreparerAttente();
    }
    const auto tick = [&] {
        for (auto& p : eau) {
            p->Evoluer();
        }
        for (auto& p : volcan) {
            p->Evoluer();
        }
    };
    for (int settle = 0; settle < 600; ++settle) {
        tick();
    }
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark's loop
        tick();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}
BENCHMARK(BM_Scale)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Taking a tick's changes: the animation's own dots of one tick at steady
// state, on a surface of the designed window's size or of a 4K screen,
// handed over as rectangles, which is what showing a tick costs the
// program beside its request to the window system.
void BM_TakeChanges(benchmark::State& state)
{
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    animation::Start();
    platform::headless::Resize(Form1->WindowHandle(), width, height);
    for (int tick = 0; tick < 1000; ++tick) {
        animation::Step();
    }
    platform::PixelSurface& canvas = platform::headless::Surface(Form1->WindowHandle());
    std::int64_t covered = 0;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark's loop
        state.PauseTiming();
        animation::Step();
        state.ResumeTiming();
        canvas.TakeChanges([&covered](const platform::PixelRect& rect) { covered += rect.w; });
    }
    benchmark::DoNotOptimize(covered);
}
BENCHMARK(BM_TakeChanges)->Args({696, 480})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

// The designed window's canvas at steady state (after 1,000 ticks), and
// `view` sized to show it at `scale`.
platform::PixelSurface& SteadyCanvas(platform::ScaledView& view, std::int32_t scale)
{
    animation::Start();
    for (int tick = 0; tick < 1000; ++tick) {
        animation::Step();
    }
    platform::PixelSurface& canvas = platform::headless::Surface(Form1->WindowHandle());
    view.Resize(canvas.Width(), canvas.Height(), scale);
    return canvas;
}

// A tick's changes drawn in blocks for a HiDPI output, in the designed
// window at a scale of 120ths (150: 125 %, 180: 150 %, 240: 200 %): what
// scaling adds to showing a tick, beside the copies between buffers.
// Counts the lines of the canvas drawn, and the pixels of the picture
// that they mark.
void BM_Enlarge(benchmark::State& state)
{
    platform::ScaledView view;
    platform::PixelSurface& canvas = SteadyCanvas(view, static_cast<std::int32_t>(state.range(0)));
    platform::PixelSurface picture(view.Width(), view.Height());
    view.Enlarge(canvas, picture);
    std::int64_t lines = 0;
    std::int64_t marked = 0;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark's loop
        state.PauseTiming();
        animation::Step();
        canvas.Changes().TakeLines([&lines](std::int32_t, std::int32_t, std::int32_t) { ++lines; });
        picture.Changes().TakeLines([&marked](std::int32_t, std::int32_t, std::int32_t width) { marked += width; });
        animation::Step();
        state.ResumeTiming();
        view.Enlarge(canvas, picture);
    }
    state.counters["canvas lines/tick"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
    state.counters["picture pixels/tick"] = static_cast<double>(marked) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Enlarge)->Arg(150)->Arg(180)->Arg(240)->Unit(benchmark::kMicrosecond);

// Presenting a tick at a scale of 120ths in the designed window, to two
// buffers of the picture's size that alternate as under sway's software
// renderer (each held until the next commit), the way the Wayland backend
// did it first (Arg 0: the picture in blocks is a surface of its own, moved
// into the buffer given back with what that buffer lacks copied from the
// other, then the tick's lines drawn in it) and does now (Arg 1: the buffer
// given back gets what it lacks drawn in blocks straight from the canvas,
// with streaming stores).
void BM_PresentScaled(benchmark::State& state)
{
    const bool repaired = state.range(0) != 0;
    platform::ScaledView view;
    platform::PixelSurface& canvas = SteadyCanvas(view, static_cast<std::int32_t>(state.range(1)));
    const auto side = static_cast<std::size_t>(view.Width()) * static_cast<std::size_t>(view.Height());
    std::vector<std::vector<std::uint32_t>> memories(2, std::vector<std::uint32_t>(side));
    platform::BufferRotation rotation;
    platform::ScaledBuffers buffers;
    platform::PixelSurface picture(view.Width(), view.Height());
    std::size_t made = 0;
    const auto make = [&](std::int32_t width, std::int32_t height) {
        if (made == memories.size()) {
            return platform::BufferRotation::kNone;
        }
        std::uint32_t* const memory = memories[made++].data();
        return repaired ? buffers.Add(memory) : rotation.Add(memory, width, height);
    };
    std::vector<platform::PixelRect> damage;
    std::size_t held = platform::BufferRotation::kNone;
    const auto present = [&] {
        std::size_t committed = 0;
        if (repaired) {
            committed = buffers.Commit(canvas, view, damage, make);
        } else {
            rotation.Writable(picture, make);
            view.Enlarge(canvas, picture);
            committed = rotation.Commit(picture, damage, make);
        }
        // The one shown before comes back with this commit.
        if (held != platform::BufferRotation::kNone) {
            if (repaired) {
                buffers.Release(held);
            } else {
                rotation.Release(held);
            }
        }
        held = committed;
    };
    present();
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark's loop
        state.PauseTiming();
        animation::Step();
        state.ResumeTiming();
        present();
    }
    benchmark::DoNotOptimize(memories.front().data());
}
BENCHMARK(BM_PresentScaled)
    ->ArgsProduct({{0, 1}, {150, 180, 240}})
    ->ArgNames({"repaired", "scale"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
