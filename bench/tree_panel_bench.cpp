// The cost of one frame of a standing Christmas tree's panel, as the trees' tick and the
// window's repaint pay it: a level-5 tree (the largest, about 590 x 680 pt) with a star, tinsel,
// baubles and lights, drawn at scale 1. Swaying turns its four pictures about the foot every
// frame (goal: 1 ms a frame, limit 2 ms on one core); blinking shows the other glow and repaints
// only the lights; a still tree repaints nothing. The counter "repainted" is the share of the
// canvas painted again per frame.

#include "layer.h"
#include "trees/tree_panel.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>

namespace nivola::bench {
namespace {

constexpr double scale = 1;
constexpr double frameTime = 1.0 / 60;

// A tree's view and the window's backing picture it is painted into.
class StandingTree {
public:
    StandingTree()
    {
        const TreeShape shape(TreeShape::largest);
        m_view.size = TreePanel::frameFor({0, 0}, shape).size();
        m_view.base = TreePanel::baseFor(shape);
        m_view.show(shape, TreeTopper::star, {TreeTrim::baubles, TreeTrim::tinsel, TreeTrim::lights}, scale);
        m_view.blink(0);
        m_canvas = QImage(int(std::ceil(m_view.size.width() * scale)), int(std::ceil(m_view.size.height() * scale)),
            QImage::Format_ARGB32_Premultiplied);
        m_canvas.setDevicePixelRatio(scale);
        repaint();
    }

    TreeView& view() { return m_view; }

    // What the tree's window does when the panel commits: repaint what changed, if anything.
    // Returns the share of the canvas painted.
    double repaint()
    {
        if (!m_view.layers().hasChanges())
            return 0;
        const QRegion changed = m_view.layers().takeChanges();
        QPainter painter(&m_canvas);
        m_view.layers().paint(painter, changed);
        double area = 0;
        for (const QRect& rect : changed)
            area += double(rect.width()) * rect.height();
        return area / (m_view.size.width() * m_view.size.height());
    }

private:
    TreeView m_view;
    QImage m_canvas;
};

void swayingTree(benchmark::State& state)
{
    StandingTree tree;
    double time = 0;
    double repainted = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        time += frameTime;
        tree.view().rig().setTransform(TreeView::rigTransform(0.08 * std::sin(time * 6), 1));
        repainted += tree.repaint();
    }
    state.counters["repainted"] = benchmark::Counter(repainted, benchmark::Counter::kAvgIterations);
}
BENCHMARK(swayingTree)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void blinkingTree(benchmark::State& state)
{
    StandingTree tree;
    int group = 0;
    double repainted = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        group = 1 - group;
        tree.view().blink(group);
        repainted += tree.repaint();
    }
    state.counters["repainted"] = benchmark::Counter(repainted, benchmark::Counter::kAvgIterations);
}
BENCHMARK(blinkingTree)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// A frame in which the tree stands still: the tick sets what the layers already have.
void stillTree(benchmark::State& state)
{
    StandingTree tree;
    double repainted = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        tree.view().rig().setTransform(TreeView::rigTransform(0, 1));
        tree.view().blink(0);
        repainted += tree.repaint();
    }
    state.counters["repainted"] = benchmark::Counter(repainted, benchmark::Counter::kAvgIterations);
}
BENCHMARK(stillTree);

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
