// What a page change of the first-run walk-through costs the GUI thread: a press of the primary
// button up to the next painted frame. Between presses, untimed, the page settles as it does for a
// reader: what was handed to other threads is done and delivered, and the change has played out.
// "firstWalk" is the process's first walk from the language page to the done page, each page and
// what it borrows shown for the first time; run the program a few times for it. "changePage" walks
// again and again from the welcome page, every page seen before. The view stands in a window of
// the main window's size, on a settings file of the run's own, with the program's wallpapers.
// "slowest" is the dearest change of the run, "slowest_step" the page it turned to. The CPU column
// counts the settling too. Goal: every change under 50 ms.
// Measured (optimised build, 15 cores, 4 runs alternating with the build before the cards kept
// their pictures and the next page's were drawn ahead, load falling from 9.5 to 4.5): the first
// walk 23-29 ms a change, the slowest 29-39 ms, no page standing out; before, 38-51 ms, the
// slowest 65-87 ms, the first feature page (step 9) or the welcome page. Later walks 22-31 ms, the
// slowest 38-45 ms but once 161 ms; before, 32-39 ms and 48-115 ms. On a loaded machine the GUI
// thread waits on Qt's raster threads and on the settings file's sync: with the load at 25 the
// first walk took 53-79 ms a change, the slowest 89-156 ms.

#include "layer.h"

#include "core/analytics_events.h"
#include "core/app_settings.h"
#include "kit/capsule_button.h"
#include "kit/file_thumbnails.h"
#include "onboarding/onboarding_flow.h"
#include "onboarding/onboarding_papers.h"
#include "onboarding/onboarding_view.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktop.h"
#include "platform/power_source.h"
#include "wallpapers/paper.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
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

// What a reader's pause on the page lets finish, untimed: the work handed to the pool done and
// delivered, and the page's change played out.
void settle(OnboardingView& view)
{
    view.waitForPicturesAhead();
    QThreadPool::globalInstance()->waitForDone();
    QElapsedTimer waited;
    waited.start();
    do {
        QEventLoop pause;
        QTimer::singleShot(16, &pause, &QEventLoop::quit);
        pause.exec();
    } while (view.transitioning() && waited.elapsed() < 3000);
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    view.repaint();
}

// A press of the primary button up to the next painted frame, in seconds.
double pressPrimary(OnboardingView& view)
{
    QElapsedTimer timer;
    timer.start();
    view.primaryButton()->click();
    QApplication::processEvents();
    view.repaint();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The process's first walk, from the language page to the done page: every page and what it
// borrows shown for the first time. Runs once, before the other.
void firstWalk(benchmark::State& state)
{
    Program& program = Program::shared();
    std::unique_ptr<OnboardingView> view = program.open();
    settle(*view);
    double slowest = 0;
    int slowestStep = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        const double seconds = pressPrimary(*view);
        if (seconds > slowest) {
            slowest = seconds;
            slowestStep = view->flow().step();
        }
        state.SetIterationTime(seconds);
        settle(*view);
    }
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["slowest_step"] = slowestStep;
    view.reset();
    QThreadPool::globalInstance()->waitForDone();
}
BENCHMARK(firstWalk)->Iterations(OnboardingFlow::doneIndex())->UseManualTime()->Unit(benchmark::kMillisecond);

// Walks after the first, from the welcome page on, each page seen before.
void changePage(benchmark::State& state)
{
    Program& program = Program::shared();
    std::unique_ptr<OnboardingView> view = program.open();
    settle(*view);
    double slowest = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        if (view->flow().step() == OnboardingFlow::doneIndex()) {
            // The done page's button finishes the walk-through: a new one starts over.
            view.reset();
            QThreadPool::globalInstance()->waitForDone();
            view = program.open();
            settle(*view);
        }
        const double seconds = pressPrimary(*view);
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
        settle(*view);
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
