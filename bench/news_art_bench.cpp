// Painting each news card's picture into its 280 × 196 point stage at scale 2: once the first
// time, when its borrowed pictures (decorations, elves, the yeti, trims, sprites, wallpaper
// thumbnails) are made as well, and then again with them kept, as a panel does per language and
// scale. Goals: under 40 ms the first time, under 5 ms after.

#include "layer.h"
#include "news/news_art.h"
#include "news/news_art_sources.h"
#include "news/news_cards.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace nivola::bench {
namespace {

constexpr double scale = 2;

void paint(benchmark::State& state, const QString& id)
{
    const NewsArt art = *newsArt(id, Language::en);
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        benchmark::DoNotOptimize(newsArtPicture(art, Language::en, scale, NewsArtSources::shared()));
}

void registerAll()
{
    // The first paint of each id runs once, before any id is painted again.
    for (const QString& id : newsArtIds()) {
        benchmark::RegisterBenchmark(
            ("firstPaint/" + id.toStdString()).c_str(), [id](benchmark::State& state) { paint(state, id); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (const QString& id : newsArtIds()) {
        benchmark::RegisterBenchmark(("paint/" + id.toStdString()).c_str(), [id](benchmark::State& state) {
            paint(state, id);
        })->Unit(benchmark::kMillisecond);
    }
}

} // namespace
} // namespace nivola::bench

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    nivola::bench::registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
