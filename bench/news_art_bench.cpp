// Painting each news card's picture into its 280 × 196 point stage at scale 2: once the first
// time, when its borrowed pictures (decorations, elves, the yeti, trims, sprites, wallpaper
// thumbnails) are made as well, and then again with them kept, as a panel does per language and
// scale. Goals: under 40 ms the first time, under 5 ms after.
//
// Measured (optimised build, the shipped wallpapers and their day-long versions copied into the
// Wallpapers folder of an empty XDG_DATA_HOME, best of three runs, load average 14 to 17 on 15
// cores; wall time, CPU time in brackets):
// - First paints: all under 40 ms. The slowest: lake 36 ms (16), follow-weather 24 (24),
//   christmas-papers 21 (9), saver-desktop 18 (15), deck 18 (9), invite 17 (16). Before the
//   day-long frames were read from their thumbnails: lake 898 ms, christmas-papers 428, wide 315,
//   resolution 227.
// - Later paints: all under 5 ms of CPU but two, whose day-long thumbnails are read again each
//   time the picture is built (a panel paints it once): lake 32 ms (15), christmas-papers
//   17 (7.7); before, 955 and 485 ms. The rest at most rainbow 11 ms (4.3), glacivar 4.5 (1.6),
//   turn 4.0 (2.0); under a quieter load their wall times come near their CPU times.

#include "app/news_pictures.h"
#include "layer.h"
#include "news/news_art.h"
#include "news/news_art_sources.h"
#include "news/news_cards.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace nivola::bench {
namespace {

constexpr double scale = 2;

void paint(benchmark::State& state, const QString& id, const NewsArtSources& sources)
{
    const NewsArt art = *newsArt(id, Language::en);
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        benchmark::DoNotOptimize(newsArtPicture(art, Language::en, scale, sources));
}

// `sources` borrow from one NewsPictures for the whole run, so the later paints find the
// borrowed pictures kept.
void registerAll(const NewsArtSources& sources)
{
    // The first paint of each id runs once, before any id is painted again.
    for (const QString& id : newsArtIds()) {
        benchmark::RegisterBenchmark(("firstPaint/" + id.toStdString()).c_str(),
            [id, sources](benchmark::State& state) { paint(state, id, sources); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (const QString& id : newsArtIds()) {
        benchmark::RegisterBenchmark(("paint/" + id.toStdString()).c_str(), [id, sources](benchmark::State& state) {
            paint(state, id, sources);
        })->Unit(benchmark::kMillisecond);
    }
}

} // namespace
} // namespace nivola::bench

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    nivola::app::NewsPictures pictures;
    nivola::bench::registerAll(pictures.sources());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
