// The cost of painting one frame's falling flakes and loose snow on the processor, as the main
// panel does with a software driver: a 1920x1080 sky at the default density, its flakes spread
// over the whole screen, painted over the lying snow and taken away again (restored) each frame,
// and the parts to show worked out. And the cost of painting the lying snow, a pixel at a time.

#include "layer.h"
#include "weather/drift_painter.h"
#include "weather/flake_painter.h"
#include "weather/grid_region.h"
#include "weather/painted_squares.h"
#include "weather/snow_frame.h"
#include "weather/snow_renderer.h"
#include "weather/snowfall.h"

#include "desktop_scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace nivola::bench {
namespace {

constexpr int width = 1920;
constexpr int height = 1080;

void paintFrames(benchmark::State& state)
{
    SnowField field(false, width, height, Random(2024));
    field.setFlakeShare(Snowfall::shareFactor);
    // A minute of snow, so the flakes fill the screen from top to bottom.
    for (int frame = 0; frame < 60 * 60; ++frame)
        field.update(std::nullopt, bench::frameTime);
    // Ten seconds of frames, staged beforehand: only the painting is measured.
    std::vector<SnowFrame> frames(600);
    for (SnowFrame& frame : frames) {
        field.update(std::nullopt, bench::frameTime);
        frame.block.scene = {float(width), float(height), 1, 0};
        frame.block.weather = field.weather();
        frame.flakes.assign(field.flakes().begin(), field.flakes().end());
        frame.sprites.resize(field.spriteCount());
        field.writeSprites(frame.sprites.data());
    }
    std::vector<std::uint32_t> words(std::size_t(width) * height, 0);
    const PixelWords target{words.data(), QSize(width, height), width};
    PaintedSquares painted;
    std::vector<QRect> changed;
    double pieces = 0;
    double shown = 0;
    double parts = 0;
    std::size_t next = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        // As a panel shows its frames: what lay under the pieces goes back first.
        painted.putBack(target);
        changed.assign(painted.squares().begin(), painted.squares().end());
        painted.clear();
        paintFlakes(frames[next], target, painted);
        next = (next + 1) % frames.size();
        // Where the pieces were and are, as the X server is told it.
        changed.insert(changed.end(), painted.squares().begin(), painted.squares().end());
        const QRegion told = gridRegion(changed, target.pixels, shownCell, shownBridge);
        for (const QRect& part : told)
            shown += double(part.width()) * part.height();
        parts += told.rectCount();
        for (const QRect& square : painted.squares())
            pieces += double(square.width()) * square.height();
        benchmark::DoNotOptimize(words.data());
    }
    state.counters["flakes"] = double(field.flakes().size());
    // The pixels of the pieces' squares a frame, and the pixels and parts shown.
    state.counters["pixels"] = benchmark::Counter(pieces, benchmark::Counter::kAvgIterations);
    state.counters["shown"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
    state.counters["parts"] = benchmark::Counter(parts, benchmark::Counter::kAvgIterations);
}

BENCHMARK(paintFrames)->Unit(benchmark::kMicrosecond)->MinTime(3);

// The snow lying on the ground after five minutes of snow, painted whole: the panels paint it
// again where snow landed, a strip of its whole depth for each landing.
void paintLyingSnow(benchmark::State& state)
{
    SnowField field(false, width, height, Random(2024));
    field.setFlakeShare(Snowfall::shareFactor);
    for (int frame = 0; frame < 60 * 300; ++frame)
        field.update(std::nullopt, bench::frameTime);
    SnowFrame frame;
    SnowRenderer::stageAt(field, SnowRenderer::groundDrift, 1, 3, frame);
    std::vector<std::uint32_t> words(std::size_t(width) * height, 0);
    const PixelWords target{words.data(), QSize(width, height), width};
    const QRegion whole(QRect(0, 0, width, height));
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        paintDrifts(frame, target, whole);
        benchmark::DoNotOptimize(words.data());
    }
    double pixels = 0;
    for (const QRect& quad : SnowRenderer::area(frame).value_or(QRegion()))
        pixels += double(quad.width()) * quad.height();
    // The pixels of the lying snow's quad, and the time of each.
    state.counters["pixels"] = pixels;
    state.counters["perPixel"] = benchmark::Counter(
        pixels * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(paintLyingSnow)->Unit(benchmark::kMicrosecond)->MinTime(2);

} // namespace
} // namespace nivola::bench

BENCHMARK_MAIN();
