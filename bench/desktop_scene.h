#pragma once

// What the weather field benchmarks share: a desktop of windows and the Dock for a field to land
// on, the pace of a render thread and of the weather tick, and the measuring loop.

#include "allocation_count.h"
#include "layer.h"
#include "platform/random.h"
#include "weather/snow_ledge.h"

#include <benchmark/benchmark.h>

#include <QRectF>
#include <cstdint>
#include <vector>

namespace nivola::bench {

constexpr float frameTime = 1.0F / 60;
constexpr int framesPerHandOver = 12; // the idle weather tick: every 0.2 s
// The Dock's ledge id, and the first window's.
constexpr std::uint32_t dockId = 0;
constexpr std::uint32_t firstWindowId = 100;

// `windows` overlapping windows 300 to 1100 points wide with their tops between a quarter and
// 92 % of the screen's height, then the Dock (1000 x 70 points) at the middle of the bottom.
inline std::vector<SnowLedge> desktopLedges(float width, float height, int windows, Random& random)
{
    std::vector<SnowLedge> ledges;
    for (int i = 0; i < windows; ++i) {
        SnowLedge window;
        window.id = firstWindowId + std::uint32_t(i);
        const float wide = random.uniform(300, 1100);
        const float left = random.uniform(-100, width - wide + 100);
        const float top = random.uniform(0.25F, 0.92F) * height;
        window.frame = QRectF(left, top - 600, wide, 600);
        window.cornerRadius = 10;
        window.room = height - top;
        ledges.push_back(window);
    }
    SnowLedge dock;
    dock.id = dockId;
    dock.frame = QRectF(width / 2 - 500, 0, 1000, 70);
    dock.cornerRadius = 70 * 0.42;
    ledges.push_back(dock);
    return ledges;
}

// Runs `step` once per benchmark iteration (one frame) and reports the allocations per frame.
template <typename Step>
void measureFrames(benchmark::State& state, Step step)
{
    const long before = allocations.load();
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        step();
    state.counters["allocs/frame"] = double(allocations.load() - before) / double(state.iterations());
}

} // namespace nivola::bench
