// The cost of one frame of the Christmas train passing a 1920 x 1080 pt screen at scale 2, as the
// visitors' tick and the window's repaint pay it: the run's step, the figure posed with its smoke,
// embers and steam, and the changed part of the window's backing (the band cut to the screen,
// 3840 x 372 px) painted again (goal: 1 ms a frame, limit 2 ms on one core). The counters are the
// living particles and the share of the backing painted again per frame.

#include "core/random_source.h"
#include "core/usage_events.h"
#include "layer.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "visitors/train/train.h"
#include "visitors/train/train_panel.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace nivola::bench {
namespace {

constexpr double scale = 2;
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

void passingTrain(benchmark::State& state)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    NoEvents events(defaults, Clock::system());
    Train train({defaults, Clock::system(), events, RandomSource::system()}, TrainLook::lumo);
    TrainFigure figure(TrainLook::lumo, scale);
    const std::vector<VisitScreen> screens{VisitScreen{{screen, screen}, true, std::nullopt}};
    QImage backing(
        int(screen.width() * scale), int(train_figure::bandHeight * scale), QImage::Format_ARGB32_Premultiplied);
    backing.setDevicePixelRatio(scale);
    backing.fill(Qt::transparent);
    double now = 0;
    train.resume(now);
    double repainted = 0;
    double particles = 0;
    const double width = train_figure::bandWidth(figure.layout().length);
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        now += frameTime;
        if (!train.run())
            train.sendVisit();
        const Train::Frame frame = train.step(screens, screens, std::nullopt, now, frameTime);
        if (!frame.run)
            continue;
        const std::optional<QRectF> cut = TrainPanel::frameFor(*frame.run, figure.layout().length);
        if (!cut)
            continue;
        figure.pose(*frame.run, cut->size(), cut->topLeft() - QPointF(frame.run->centre - width / 2, 0));
        if (!figure.tree().hasChanges())
            continue;
        const QRegion changed = figure.tree().takeChanges();
        QPainter painter(&backing);
        figure.tree().paint(painter, changed);
        double area = 0;
        for (const QRect& rect : changed)
            area += double(rect.width()) * rect.height();
        repainted += area / (cut->width() * cut->height());
        particles += figure.particleCount();
    }
    state.counters["repainted"] = benchmark::Counter(repainted, benchmark::Counter::kAvgIterations);
    state.counters["particles"] = benchmark::Counter(particles, benchmark::Counter::kAvgIterations);
}
BENCHMARK(passingTrain)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace
} // namespace nivola::bench

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
