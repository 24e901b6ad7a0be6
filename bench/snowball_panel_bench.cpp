// What a frame of the snow world pays to lay out the panels of 30 balls that did not move,
// after the physics (goal: next to nothing), and of 30 balls rolling along the ground, each
// moving a little and turning its specks. Runs offscreen: the cost is the program's own, not the
// X server's.
#include "desk/snowball_panel.h"
#include "deskkit/desk_boards.h"
#include "layer.h"
#include "platform/clock.h"
#include "platform/coordinate_space.h"
#include "platform/null_desktop.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using namespace nivola::bench;

constexpr int ballCount = 30;

// Thirty balls resting on the ground of the screen, with their panels laid out once.
class Desk {
public:
    Desk()
    {
        const Ledge* ground = &m_ground;
        m_context.baseLedge = ground;
        for (int i = 0; i < ballCount; ++i) {
            Ball ball;
            ball.id = i;
            ball.radius = 14 + i % 5 * 4;
            ball.center = {30 + 50.0 * i, 20 + ball.radius};
            ball.support = Support::on({0, 0, LedgeKey::groundId});
            m_balls.push_back(ball);
            m_panels.push_back(std::make_unique<SnowballPanel>(std::uint64_t(i), m_boards));
            m_panels.back()->layOut(ball, m_context);
        }
        m_boards.commit();
    }

    // As a desk frame does: every panel laid out, then their shared windows shown.
    void layOut()
    {
        for (int i = 0; i < ballCount; ++i)
            m_panels[std::size_t(i)]->layOut(m_balls[std::size_t(i)], m_context);
        m_boards.commit();
    }

    void roll(double step)
    {
        for (Ball& ball : m_balls) {
            ball.center.x += step;
            ball.angle -= step / ball.radius;
        }
    }

private:
    NullWindowLevels m_levels;
    NullCompositor m_compositor;
    FigureWindow::Services m_services{m_levels, m_compositor, Clock::system()};
    CoordinateSpace m_space = CoordinateSpace::current();
    DeskBoards m_boards{m_services, m_space};
    Ledge m_ground{.ground = true};
    PanelLayOut m_context;
    std::vector<Ball> m_balls;
    std::vector<std::unique_ptr<SnowballPanel>> m_panels;
};

void unchangedPanels(benchmark::State& state)
{
    Desk desk;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        desk.layOut();
        QCoreApplication::processEvents(); // the repaints, if any
    }
}
BENCHMARK(unchangedPanels)->Unit(benchmark::kMicrosecond);

void rollingPanels(benchmark::State& state)
{
    Desk desk;
    double step = 1;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        desk.roll(step);
        step = -step; // back and forth, so the balls stay on the screen
        desk.layOut();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(rollingPanels)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
