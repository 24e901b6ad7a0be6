// What the changelog tab costs to open: its 53 cards with their 189 wrapping rows made, laid out
// at the main window's width and painted for the first time. The history itself is read once per
// process, before the first opening. Goal: under 150 ms.
//
// Measured (optimised build, offscreen, 5 repetitions, load average 12 on 15 cores): median
// 110 ms (107 ms of CPU), 95 to 117 ms: the goal holds.

#include "layer.h"

#include "news/changelog.h"
#include "news/changelog_tab.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

namespace nivola::bench {

namespace {

void openChangelog(benchmark::State& state)
{
    benchmark::DoNotOptimize(news::Changelog::versions().size());
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        auto tab = std::make_unique<news::ChangelogTab>();
        tab->resize(1130, 600); // the main window's width
        tab->show();
        QApplication::processEvents();
        tab->repaint();
        state.PauseTiming();
        tab.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(openChangelog)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace nivola::bench

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
