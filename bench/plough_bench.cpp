// The cost of one frame of the snowplough driving across a 1920 x 1080 pt screen at scale 2, as the
// visitors' tick pays it: the run's step (its blade handed to the feed), its panel posed and
// committed, and the window's repaint of what changed, at once rather than at the platform's next
// frame (goal: under 0.3 ms a frame on one core). The counters: the share of frames in which the
// plough drove, and in which its window held painted pixels. And the same panel standing still.

#include "core/app_settings.h"
#include "core/random_source.h"
#include "core/usage_events.h"
#include "layer.h"
#include "platform/clock.h"
#include "platform/compositor.h"
#include "platform/coordinate_space.h"
#include "platform/defaults.h"
#include "platform/null_desktop.h"
#include "platform/power_source.h"
#include "visitors/snowplough/snowplough.h"
#include "visitors/snowplough/snowplough_panel.h"
#include "weather/snowball_feed.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>

namespace nivola::bench {
namespace {

constexpr double frameTime = 1.0 / 60;
const QRectF screen(0, 0, 1920, 1080);

class NoEvents final : public UsageEvents {
public:
    NoEvents(Defaults& defaults, Clock& clock)
        : UsageEvents(defaults, clock)
    {
    }
    void capture(const QString& /*name*/, const QVariantMap& /*properties*/) override { }
};

// A compositor blends the figures, as on the desktops the program is made for.
class BlendingCompositor final : public Compositor {
public:
    bool active() const override { return true; }
};

void ploughDriving(benchmark::State& state)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    NoEvents events(defaults, Clock::system());
    AppSettings settings(defaults, PowerSource::system(), events);
    SnowballFeed feed;
    Snowplough plough({feed, settings, events, RandomSource::system()});
    NullWindowLevels levels;
    BlendingCompositor compositor;
    const FigureWindow::Services services{levels, compositor, Clock::system()};
    SnowploughPanel panel(services, CoordinateSpace::current());
    const std::vector<VisitScreen> screens{VisitScreen{{screen, screen}, true, std::nullopt}};
    double now = 0;
    plough.resume(now);
    double driving = 0;
    double painted = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        now += frameTime;
        if (!plough.run() && !plough.sent)
            plough.sent = false; // sent along the ground
        const Snowplough::Frame frame = plough.step(screens, now, frameTime);
        if (frame.arrived)
            panel.arrive();
        panel.show(frame.run);
        QEvent repaint(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&panel.window(), &repaint);
        QCoreApplication::processEvents();
        driving += frame.run ? 1 : 0;
        painted += panel.window().holdsPixels() ? 1 : 0;
    }
    state.counters["driving"] = benchmark::Counter(driving, benchmark::Counter::kAvgIterations);
    state.counters["painted"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
}
BENCHMARK(ploughDriving)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The panel posed the same way frame after frame, as a figure that does not change: it should
// cost next to nothing.
void ploughStill(benchmark::State& state)
{
    NullWindowLevels levels;
    BlendingCompositor compositor;
    const FigureWindow::Services services{levels, compositor, Clock::system()};
    SnowploughPanel panel(services, CoordinateSpace::current());
    const Snowplough::Run run{.screen = screen, .minX = 0, .maxX = 1920, .front = 960};
    const std::optional<Snowplough::Pose> pose = Snowplough::pose(run, true, true, 0, 0);
    panel.show(pose);
    QCoreApplication::processEvents();
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        panel.show(pose);
        QEvent repaint(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&panel.window(), &repaint);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(ploughStill)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace
} // namespace nivola::bench

int main(int argc, char* argv[])
{
    // One 1920 x 1080 pt screen at two pixels a point, so that the plough's window shows on it.
    QTemporaryFile screens;
    if (!screens.open())
        return 1;
    screens.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 3840, "height": 2160,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}]})");
    screens.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
