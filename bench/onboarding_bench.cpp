// What a page change of the first-run walk-through costs the GUI thread: a press of the primary
// button up to the next painted frame, page after page from the language page to the done page,
// the wallpapers page's thumbnails decoded off the GUI thread meanwhile. The view stands in a
// window of the main window's size, on a settings file of the run's own, with the program's
// wallpapers. "slowest" is the dearest change of the run. Goal: every change under 50 ms.
// Measured (optimised build, load 13-16 on 15 cores, 3 repetitions): 31 ms a change on average
// (16 ms of CPU), the slowest 56-68 ms, over the goal: the first change of the process, to the
// welcome page, which draws its baubles and gifts for the first time, and the first dress-up page
// (about 53 ms, its snowman drawn); seen again, every page changes in 15-35 ms.

#include "layer.h"

#include "core/analytics_events.h"
#include "core/app_settings.h"
#include "kit/capsule_button.h"
#include "kit/file_thumbnails.h"
#include "news/onboarding_flow.h"
#include "news/onboarding_papers.h"
#include "news/onboarding_view.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktop.h"
#include "platform/power_source.h"
#include "wallpapers/paper.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <algorithm>
#include <memory>

namespace nivola::bench {

namespace {

// The services the program hands the walk-through, made once for the run.
struct Program {
    Clock& clock = Clock::system();
    Defaults& defaults = Defaults::standard();
    AnalyticsEvents& events = AnalyticsEvents::shared();
    AppSettings settings{defaults, PowerSource::system(), events};
    std::unique_ptr<Desktop> desktop = Desktop::open(clock);
    FileThumbnails thumbnails;

    std::unique_ptr<OnboardingView> open()
    {
        auto view = std::make_unique<OnboardingView>(OnboardingView::Services{
            .settings = settings,
            .events = events,
            .clock = clock,
            .compositor = desktop->compositor(),
            .thumbnails = thumbnails,
            .papers = onboardingPapers(wallpapers::folder(), shippedWallpapers()),
            .reduceMotion = {},
        });
        view->resize(OnboardingView::size);
        view->show();
        QApplication::processEvents();
        view->repaint();
        return view;
    }

    static Program& shared()
    {
        static Program program;
        return program;
    }
};

void changePage(benchmark::State& state)
{
    Program& program = Program::shared();
    std::unique_ptr<OnboardingView> view = program.open();
    double slowest = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        if (view->flow().step() == OnboardingFlow::doneIndex()) {
            // The done page's button finishes the walk-through: a new one starts over.
            view.reset();
            QThreadPool::globalInstance()->waitForDone();
            view = program.open();
        }
        QElapsedTimer timer;
        timer.start();
        view->primaryButton()->click();
        QApplication::processEvents();
        view->repaint();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["slowest_ms"] = slowest * 1000;
    view.reset();
    QThreadPool::globalInstance()->waitForDone();
}
BENCHMARK(changePage)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

} // namespace nivola::bench

int main(int argc, char* argv[])
{
    // The run's own settings file, so the user's are neither read nor changed.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
