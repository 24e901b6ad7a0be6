// The cost of painting the game's lane at 2 pixels a point: a 1920 × 344-pt scene with both
// igloos, twenty-eight units walking (each its picture and its health bar) and a gold label. One
// frame where every unit moves, and one where only the gold changes, which repaints only it. The
// CPU counts every thread of the process (the paint runs on a thread of Qt's pool).
// Measured (release, one core pinned, load 4-5 on 15 cores, medians of 3, three rounds against
// the program before, alternating): busyLane 1.0-1.2 ms (before 0.8-1.3), goldOnly 44-60 us
// (before 33-54), alike within the noise.

#include "game/game_art.h"
#include "game/game_resources.h"
#include "game/scene/scene.h"
#include "game/scene/scene_renderer.h"
#include "layer.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace nivola::bench {
namespace {

struct Lane {
    Lane()
        : art(resources)
        , scene({1920, 344})
    {
        scene.setBackground(QColor(30, 44, 70));
        for (GameSide side : allSides) {
            auto igloo = std::make_unique<SpriteNode>(art.igloo(0, side));
            igloo->setPosition({side == GameSide::santa ? 90.0 : 1830.0, 100});
            scene.addChild(std::move(igloo));
        }
        for (int i = 0; i < 28; ++i) {
            const GameSide side = i % 2 ? GameSide::krampus : GameSide::santa;
            auto unit = std::make_unique<Node>();
            unit->setPosition({200.0 + 55 * i, 60});
            auto body = std::make_unique<SpriteNode>(art.unit(side, 0, allUnitKinds[std::size_t(i % 3)], false));
            body->setAnchor({0.5, 0});
            body->setZPosition(1);
            unit->addChild(std::move(body));
            auto bar = std::make_unique<SpriteNode>(QColor(100, 220, 120), QSizeF(30, 3));
            bar->setPosition({0, 70});
            bar->setZPosition(5);
            unit->addChild(std::move(bar));
            units.push_back(scene.addChild(std::move(unit)));
        }
        auto label = std::make_unique<LabelNode>(QStringLiteral("175"));
        label->setPosition({60, 320});
        gold = scene.addChild(std::move(label));
        renderer.renderInto(picture, scene);
    }

    GameResources resources;
    GameArt art;
    Scene scene;
    std::vector<Node*> units;
    LabelNode* gold;
    SceneRenderer renderer{2};
    QImage picture;
    int frame = 0;
};

void busyLane(benchmark::State& state)
{
    Lane lane;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        const double step = lane.frame++ % 120 < 60 ? 1 : -1;
        for (Node* unit : lane.units)
            unit->setPosition(unit->position() + QPointF(step, 0));
        benchmark::DoNotOptimize(lane.renderer.renderInto(lane.picture, lane.scene));
    }
}
BENCHMARK(busyLane)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void goldOnly(benchmark::State& state)
{
    Lane lane;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        lane.gold->setText(QString::number(175 + lane.frame++ % 100));
        benchmark::DoNotOptimize(lane.renderer.renderInto(lane.picture, lane.scene));
    }
}
BENCHMARK(goldOnly)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace
} // namespace nivola::bench

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
