// Painting one dressed snowman from its look to its balls' images at scale 2, as the snow world
// does whenever a ball's radius, look or screen scale changes: a plain bottom ball, a body with
// its arms behind, buttons and a held item, and a head with its face, scarf and hat. Then the
// shaded ball and its specks alone, which every ball pays for.

#include "kit/figure/canvas.h"
#include "layer.h"
#include "snowman/snowball_images.h"
#include "snowman/snowball_painter.h"

#include <benchmark/benchmark.h>

namespace nivola::bench {
namespace {

constexpr double scale = 2;

void dressedSnowman(benchmark::State& state)
{
    SnowmanLook look;
    look.hat = SnowmanLook::Hat::topHat;
    look.face = SnowmanLook::Face::happy;
    look.arms = SnowmanLook::Arms::lantern;
    look.outfit = SnowmanLook::Outfit::scarf;
    const double bottom = double(state.range(0));
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        benchmark::DoNotOptimize(SnowballImages::paint(SnowballDecor::plain(), bottom, scale, 11));
        benchmark::DoNotOptimize(SnowballImages::paint(SnowballDecor::body(look), 0.75 * bottom, scale, 12));
        benchmark::DoNotOptimize(SnowballImages::paint(SnowballDecor::head(look), 0.55 * bottom, scale, 13));
    }
}
BENCHMARK(dressedSnowman)->Arg(16)->Arg(24)->Arg(40)->Unit(benchmark::kMicrosecond);

void shadedBall(benchmark::State& state)
{
    const double r = double(state.range(0));
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        Canvas canvas(QSizeF(2 * r, 2 * r), scale);
        drawSnowball(canvas, r);
        benchmark::DoNotOptimize(canvas.takeImage());
    }
}
BENCHMARK(shadedBall)->Arg(16)->Arg(24)->Arg(40)->Unit(benchmark::kMicrosecond);

void specks(benchmark::State& state)
{
    const double r = double(state.range(0));
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        Canvas canvas(QSizeF(2 * r, 2 * r), scale);
        drawSpecks(canvas, 12, r);
        benchmark::DoNotOptimize(canvas.takeImage());
    }
}
BENCHMARK(specks)->Arg(16)->Arg(24)->Arg(40)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace nivola::bench

BENCHMARK_MAIN();
