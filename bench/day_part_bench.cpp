// Cutting one day part out of a day-long picture of a 5120×2880 screen and writing it as the JPEG
// a desktop shows: once per part and version, synchronously. Limit: 1 s on one core; goal: 0.5 s.
// The decoder works on threads of its own, so the figure is the process's CPU time, the program
// pinned to one core (taskset -c N).
//
// Measured (Release, the machine shared, load 12 to 25 on 15 cores, medians of three): 0.50 to
// 0.58 s, of which decoding the HEVC image takes about 0.40 s, turning it into RGB 0.05 s and
// the JPEG 0.04 s. Before the decoded pixels were used in place rather than copied: 0.57 to
// 0.61 s in the same runs. The limit is met; the goal is missed by up to a tenth, nearly all of
// it the decoder's. The wallpapers the program ships (5120×1440 and 3840×2160) cut in about 0.2 s.
#include "layer.h"
#include "wallpapers/desktop_picture_setter.h"
#include "wallpapers/heif_daylong.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace nivola::bench {
namespace {

using namespace Qt::StringLiterals;

QImage sky(const QSize& size, const QColor& top, const QColor& bottom)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(Qt::white);
    for (int i = 0; i < 400; ++i)
        painter.drawEllipse(QPointF((i * 7919) % size.width(), (i * 104729) % size.height()), 6, 6);
    return image;
}

void cutDayPart(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(u"wheel-bench-day.heic"_s);
    const QSize size(5120, 2880);
    if (!wallpapers::writeHeif(
            {sky(size, Qt::darkBlue, Qt::black), sky(size, QColor(250, 180, 200), Qt::white)}, source, 60)) {
        state.SkipWithError("cannot encode the day-long picture");
        return;
    }
    const wallpapers::HeifDaylong daylong;
    const QString target = folder.filePath(u"bench-dawn.jpg"_s);
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        if (!wallpapers::cutDayPart(daylong, source, 1, target))
            state.SkipWithError("cannot cut the part");
    }
}
BENCHMARK(cutDayPart)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
} // namespace nivola::bench

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
