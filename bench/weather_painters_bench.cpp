// The cost of painting one frame of each weather beside snow on the processor, as a panel does
// where OpenGL would be drawn in software: a 1920x1080 screen at the default density after a
// while of weather, painted over the frame before and its moving pieces taken away again
// (restored) each frame, what stays put brought up to date, and the parts to show worked out.

#include "layer.h"
#include "weather/blossom.h"
#include "weather/glow.h"
#include "weather/grid_region.h"
#include "weather/painted_squares.h"
#include "weather/rainfall.h"
#include "weather/stars.h"

#include "desktop_scene.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace nivola::bench {
namespace {

constexpr int width = 1920;
constexpr int height = 1080;

std::unique_ptr<Falling> rain()
{
    auto field = std::make_unique<RainField>(false, float(width), float(height), 1.0F, Random(2024));
    field->setLightning(false);
    field->setRainbow(true);
    return std::make_unique<Rainfall>(std::move(field));
}

std::unique_ptr<Falling> blossom(SakuraField::Kind kind)
{
    return std::make_unique<Blossom>(
        std::make_unique<SakuraField>(kind, false, float(width), float(height), Random(2024)));
}

std::unique_ptr<Falling> fireflies()
{
    auto field = std::make_unique<FireflyField>(false, float(width), float(height), Random(2024));
    field->fitFlies();
    return std::make_unique<Glow>(std::move(field));
}

std::unique_ptr<Falling> starfall()
{
    return std::make_unique<Stars>(std::make_unique<StarfallField>(false, float(width), float(height), Random(2024)));
}

// Paints frames of `fall` as PaintedShow does, after half a minute of its weather.
void paintFrames(benchmark::State& state, const std::unique_ptr<Falling>& fall)
{
    auto& painted = dynamic_cast<PaintedFalling&>(*fall);
    for (int frame = 0; frame < 30 * 60; ++frame)
        fall->update(std::nullopt, bench::frameTime);
    std::vector<std::uint32_t> words(std::size_t(width) * height, 0);
    const PixelWords target{words.data(), QSize(width, height), width};
    PaintedSquares shown;
    PaintedSquares showing;
    bool fresh = true;
    double pieces = 0;
    double shownPixels = 0;
    double parts = 0;
    std::vector<QRect> changed;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        fall->update(std::nullopt, bench::frameTime);
        shown.putBack(target);
        painted.stagePainted(PaintedFalling::Panel::main, 1);
        const QRegion still = painted.paintStill(PaintedFalling::Panel::main, target, fresh, nullptr);
        showing.clear();
        painted.paintMoving(PaintedFalling::Panel::main, target, showing);
        for (const QRect& square : showing.squares())
            pieces += double(square.width()) * square.height();
        // What a panel shows of the frame, as the X server is told it.
        if (!fresh) {
            changed.assign(still.begin(), still.end());
            changed.insert(changed.end(), shown.squares().begin(), shown.squares().end());
            changed.insert(changed.end(), showing.squares().begin(), showing.squares().end());
            const QRegion told = gridRegion(changed, target.pixels, shownCell, shownBridge);
            for (const QRect& part : told)
                shownPixels += double(part.width()) * part.height();
            parts += told.rectCount();
        }
        std::swap(shown, showing);
        fresh = false;
        benchmark::DoNotOptimize(words.data());
    }
    // The pixels of the moving pieces' squares a frame, and the pixels and parts shown.
    state.counters["pixels"] = benchmark::Counter(pieces, benchmark::Counter::kAvgIterations);
    state.counters["shown"] = benchmark::Counter(shownPixels, benchmark::Counter::kAvgIterations);
    state.counters["parts"] = benchmark::Counter(parts, benchmark::Counter::kAvgIterations);
}

void paintRain(benchmark::State& state)
{
    paintFrames(state, rain());
}
void paintPetals(benchmark::State& state)
{
    paintFrames(state, blossom(SakuraField::Kind::petals));
}
void paintLeaves(benchmark::State& state)
{
    paintFrames(state, blossom(SakuraField::Kind::leaves));
}
void paintFireflies(benchmark::State& state)
{
    paintFrames(state, fireflies());
}
void paintStarfall(benchmark::State& state)
{
    paintFrames(state, starfall());
}

BENCHMARK(paintRain)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(paintPetals)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(paintLeaves)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(paintFireflies)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(paintStarfall)->Unit(benchmark::kMicrosecond)->MinTime(2);

} // namespace
} // namespace nivola::bench

BENCHMARK_MAIN();
