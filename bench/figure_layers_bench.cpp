// The cost of one frame of a figure window's layer tree, as the owner's tick and the window's
// repaint pay it: a 400 x 400 pt figure at scale 2 whose 60 picture layers move and turn every
// frame (goal: under 0.5 ms a frame), the same figure with its layers only sliding, and a frame
// in which nothing changed (goal: next to nothing).

#include "kit/figure/layer_tree.h"
#include "layer.h"

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <vector>

namespace nivola::bench {
namespace {

constexpr double scale = 2;
constexpr double side = 400; // points
constexpr int columns = 10;
constexpr int rows = 6;
constexpr double partSide = 28; // points
constexpr double frameTime = 1.0 / 60;

// A soft ball, like the parts figures are drawn from.
QImage part()
{
    QImage image(int(partSide * scale), int(partSide * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gradient(QPointF(partSide / 2, partSide / 2), partSide / 2);
    gradient.setColorAt(0, QColor(250, 250, 255));
    gradient.setColorAt(0.8, QColor(200, 215, 235));
    gradient.setColorAt(1, QColor(200, 215, 235, 0));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(0, 0, partSide, partSide));
    return image;
}

// A figure of 60 parts in a grid, and the window's backing picture it is painted into.
class Figure {
public:
    Figure()
        : m_canvas(int(side * scale), int(side * scale), QImage::Format_ARGB32_Premultiplied)
    {
        m_canvas.setDevicePixelRatio(scale);
        m_canvas.fill(Qt::transparent);
        m_tree.root().setBounds(QRectF(0, 0, side, side));
        const QImage picture = part();
        for (int i = 0; i < columns * rows; ++i) {
            Layer& layer = m_tree.root().addSublayer(std::make_unique<Layer>());
            layer.setBounds(QRectF(0, 0, partSide, partSide));
            layer.setContents(picture);
            m_parts.push_back(&layer);
        }
        pose(0, true);
        repaint();
    }

    // Every part bobs and, when `turning`, turns, each out of step with the others.
    void pose(double time, bool turning)
    {
        for (size_t i = 0; i < m_parts.size(); ++i) {
            const double phase = time * 3 + double(i) * 0.7;
            const int column = int(i) % columns;
            const int row = int(i) / columns;
            const QPointF home((column + 0.5) * side / columns, (row + 0.5) * side / rows);
            m_parts[i]->setPosition(home + QPointF(4 * std::sin(phase), 3 * std::cos(phase * 1.3)));
            m_parts[i]->setTransform(QTransform().rotateRadians(turning ? 0.4 * std::sin(phase) : 0.0));
        }
    }

    // What a figure window does when the owner commits: repaint what changed, if anything.
    void repaint()
    {
        if (!m_tree.hasChanges())
            return;
        const QRegion changed = m_tree.takeChanges();
        QPainter painter(&m_canvas);
        m_tree.paint(painter, changed);
    }

private:
    LayerTree m_tree;
    QImage m_canvas;
    std::vector<Layer*> m_parts;
};

void movingFigure(benchmark::State& state, bool turning)
{
    Figure figure;
    double time = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        time += frameTime;
        figure.pose(time, turning);
        figure.repaint();
    }
}
BENCHMARK_CAPTURE(movingFigure, turning, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(movingFigure, sliding, false)->Unit(benchmark::kMicrosecond);

// A frame in which the owner changed nothing: the window's commit finds nothing to repaint.
void stillFigure(benchmark::State& state)
{
    Figure figure;
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        figure.repaint();
}
BENCHMARK(stillFigure);

} // namespace
} // namespace nivola::bench

BENCHMARK_MAIN();
