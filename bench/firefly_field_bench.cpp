// The cost of one simulated frame of a screen's fireflies, as its render thread pays it.

#include "layer.h"
#include "weather/firefly_field.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace nivola::bench {
namespace {

constexpr float frameTime = 1.0F / 60;

void stepFrames(benchmark::State& state, float width, float height, float share, std::optional<Vec2> pointer)
{
    FireflyField field(false, width, height, Random(2024));
    field.setShare(share);
    field.fitFlies();
    // Long enough for a resting pointer to have gathered its ring.
    for (int frame = 0; frame < 60 * 5; ++frame)
        field.update(pointer, frameTime);
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        field.update(pointer, frameTime);
        benchmark::DoNotOptimize(field.flies().data());
    }
    state.counters["flies"] = double(field.flies().size());
}

// 1920 x 1080 at the normal share, the pointer elsewhere.
void fullHd(benchmark::State& state)
{
    stepFrames(state, 1920, 1080, 1, std::nullopt);
}
// 3840 x 2160 at the heaviest share, the pointer resting low on the screen: the flies near it
// circle, the rest wander.
void ultraHdHeavy(benchmark::State& state)
{
    stepFrames(state, 3840, 2160, 3.125F, Vec2{1900, 400});
}

BENCHMARK(fullHd)->Unit(benchmark::kMicrosecond)->MinTime(3);
BENCHMARK(ultraHdHeavy)->Unit(benchmark::kMicrosecond)->MinTime(3);

} // namespace
} // namespace nivola::bench

BENCHMARK_MAIN();
