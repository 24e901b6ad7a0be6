// What the program's window costs to open and to change: the "Open Home" window made and painted
// for the first time, a switch between two tabs and a change of language, each up to its next
// painted frame. The window stands on the program's own services, on a settings file of the run's
// own, with the default settings. Goals: opening under 200 ms; a tab switch or a language rebuild
// under 50 ms.

#include "layer.h"

#include "core/analytics_events.h"
#include "core/app_settings.h"
#include "kit/file_thumbnails.h"
#include "platform/accessibility_options.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktop.h"
#include "platform/power_source.h"
#include "texts/language.h"
#include "weather/screen_saver.h"
#include "windows/home_view.h"
#include "windows/main_view.h"
#include "windows/main_window_shell.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <memory>

namespace nivola::bench {

namespace {

class BenchShell final : public MainWindowShell {
public:
    bool launchAtLogin() const override { return false; }
    LoginResult setLaunchAtLogin(bool) override { return LoginResult::failed; }
    bool pointAtTrayIcon() override { return false; }
    QUrl webBase() const override { return {}; }
    void quit() override { }
};

// The services the program hands its window, made once for the run.
struct Program {
    Clock& clock = Clock::system();
    Defaults& defaults = Defaults::standard();
    AnalyticsEvents& events = AnalyticsEvents::shared();
    AppSettings settings{defaults, PowerSource::system(), events};
    std::unique_ptr<Desktop> desktop = Desktop::open(clock);
    ScreenSaver saver{{.defaults = defaults,
        .clock = clock,
        .events = events,
        .settings = settings,
        .idle = desktop->idle(),
        .screen = desktop->screen(),
        .frontmost = desktop->frontmost(),
        .compositor = desktop->compositor(),
        .levels = desktop->levels(),
        .snowRenderer = nullptr,
        .desktopImage = {},
        .reduceMotion = desktop->accessibility().reduceMotion()}};
    FileThumbnails thumbnails;
    BenchShell shell;

    WindowServices services() { return {settings, events, clock, saver, thumbnails, shell}; }

    static Program& shared()
    {
        static Program program;
        return program;
    }
};

// Paints everything the window shows now, as its next frame does.
void paintFrame(QWidget& window)
{
    QApplication::processEvents();
    window.repaint();
}

void openHome(benchmark::State& state)
{
    Program& program = Program::shared();
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        auto window = std::make_unique<MainView>(program.services());
        window->show();
        paintFrame(*window);
        state.PauseTiming();
        window.reset();
        QThreadPool::globalInstance()->waitForDone();
        state.ResumeTiming();
    }
}
BENCHMARK(openHome)->Unit(benchmark::kMillisecond);

// Turns the open window back and forth with `turn` (given whether to go to the other side), up
// to each next painted frame.
template <typename Turn>
void turnBackAndForth(benchmark::State& state, Turn turn)
{
    MainView window(Program::shared().services());
    window.show();
    paintFrame(window);
    bool other = false;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        other = !other;
        turn(window, other);
        paintFrame(window);
    }
}

void switchTab(benchmark::State& state)
{
    turnBackAndForth(state, [](MainView& window, bool other) {
        window.home()->select(other ? HomeView::Tab::settings : HomeView::Tab::effects);
    });
}
BENCHMARK(switchTab)->Unit(benchmark::kMillisecond);

void changeLanguage(benchmark::State& state)
{
    turnBackAndForth(state,
        [](MainView&, bool other) { Program::shared().settings.setLanguage(other ? Language::de : Language::en); });
}
BENCHMARK(changeLanguage)->Unit(benchmark::kMillisecond);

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
