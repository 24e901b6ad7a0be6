// What the program's window costs to open and to change: the "Open Home" window made as the
// program makes it (all its tabs, the update button, the effect tiles' catalogue pictures) and
// painted for the first time; the run's first switch to the settings tab, 300 ms after the window
// opened, as a user looks before the first click; a switch from the effects tab to the settings
// or the wallpapers tab, and back from either; and a change of language from English to German;
// each up to its next painted frame (the way back untimed). The program is launched quietly, as
// at login, on settings files of the run's own with the welcome and this version's news done and
// no weather; a build that names no web API sends nothing. Thumbnails are decoded off the GUI
// thread, so a first frame shows tiles whose pictures are still coming. Run a few times with
// --benchmark_min_time=0.00001 for the first opening and switches of a run, which draw what is
// kept once drawn. Goals: opening under 200 ms; a tab switch or a language rebuild under 50 ms.
// Measured on the GUI thread (release, offscreen, load 5 on 15 cores; medians of 3 repetitions,
// then the first of a run in four runs): opening 23 ms (44-66); first switch to settings (28-33);
// effects to settings 24; settings to effects 18; effects to wallpapers 5; wallpapers to effects
// 20; English to German 28. Text labels keep their sizes for the process, so a tab made again
// measures none of its wrapped text; the fonts, glyphs and snow bank the settings tab loads first
// are loaded while the window is looked at, which takes the first switch from 53-61 ms down. The
// time on the wall is up to twice the GUI thread's, which mostly waits, it seems, for the raster
// engine's threads.

#include "layer.h"

#include "app/desk_christmas_news.h"
#include "app/nivola_app.h"
#include "platform/defaults.h"
#include "texts/language.h"
#include "windows/home_view.h"
#include "windows/main_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <memory>

namespace nivola::bench {

namespace {

// The program, launched once for the run.
NivolaApp* program = nullptr;

std::unique_ptr<MainView> makeWindow()
{
    return std::unique_ptr<MainView>(qobject_cast<MainView*>(program->mainWindow().mainWindowFactory()));
}

// Paints everything the window shows now, as its next frame does.
void paintFrame(QWidget& window)
{
    QApplication::processEvents();
    window.repaint();
}

void openHome(benchmark::State& state)
{
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        std::unique_ptr<MainView> window = makeWindow();
        window->show();
        paintFrame(*window);
        state.PauseTiming();
        window.reset();
        QThreadPool::globalInstance()->waitForDone();
        state.ResumeTiming();
    }
}
BENCHMARK(openHome)->Unit(benchmark::kMillisecond);

// How long a user looks at the opened window before the first click.
constexpr int settleMs = 300;

// The run's first switch to the settings tab, as a user makes it: the window opened and looked at
// for a moment, untimed, then the settings tab chosen, up to its next painted frame. Only the
// run's first iteration is a first switch.
void firstSwitchToSettings(benchmark::State& state)
{
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        state.PauseTiming();
        std::unique_ptr<MainView> window = makeWindow();
        window->show();
        paintFrame(*window);
        QEventLoop looking;
        QTimer::singleShot(settleMs, &looking, &QEventLoop::quit);
        looking.exec();
        state.ResumeTiming();
        window->select(HomeView::Tab::settings);
        paintFrame(*window);
        state.PauseTiming();
        window.reset();
        QThreadPool::globalInstance()->waitForDone();
        state.ResumeTiming();
    }
}
BENCHMARK(firstSwitchToSettings)->Iterations(1)->Unit(benchmark::kMillisecond);

// Turns the open window with `turn` (given whether to go there or back) there and back again,
// timing the way there up to its next painted frame; the window starts back.
template <typename Turn>
void thereAndBack(benchmark::State& state, Turn turn)
{
    std::unique_ptr<MainView> window = makeWindow();
    turn(*window, false);
    window->show();
    paintFrame(*window);
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        turn(*window, true);
        paintFrame(*window);
        state.PauseTiming();
        turn(*window, false);
        paintFrame(*window);
        state.ResumeTiming();
    }
    window.reset();
    QThreadPool::globalInstance()->waitForDone();
}

void switchTab(benchmark::State& state, HomeView::Tab from, HomeView::Tab to)
{
    thereAndBack(state, [from, to](MainView& window, bool there) { window.select(there ? to : from); });
}
BENCHMARK_CAPTURE(switchTab, effectsToSettings, HomeView::Tab::effects, HomeView::Tab::settings)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(switchTab, settingsToEffects, HomeView::Tab::settings, HomeView::Tab::effects)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(switchTab, effectsToWallpapers, HomeView::Tab::effects, HomeView::Tab::wallpapers)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(switchTab, wallpapersToEffects, HomeView::Tab::wallpapers, HomeView::Tab::effects)
    ->Unit(benchmark::kMillisecond);

// English to German, the way back to English untimed.
void changeLanguage(benchmark::State& state)
{
    thereAndBack(state,
        [](MainView&, bool there) { program->delegate().settings().setLanguage(there ? Language::de : Language::en); });
}
BENCHMARK(changeLanguage)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace nivola::bench

int main(int argc, char* argv[])
{
    using namespace nivola;
    // The run's own settings and data, so the user's are neither read nor changed.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    platform::Defaults& defaults = platform::Defaults::standard();
    defaults.setBoolean("seenWelcome", true);
    defaults.setBoolean(app::seenNewsKey(), true);
    defaults.setText("weather", QStringLiteral("none"));
    app::AppDelegate::Services services = app::NivolaApp::programServices();
    services.arguments = {QStringLiteral("nivola"), QStringLiteral("--quiet")};
    auto launched = std::make_unique<app::NivolaApp>(std::move(services));
    launched->launch();
    QApplication::processEvents();
    bench::program = launched.get();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::program = nullptr;
    launched.reset();
    return 0;
}
