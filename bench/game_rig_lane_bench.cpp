// The cost of a busy frame of the game's lane with jointed figures: a 1920 × 344-pt scene at
// 2 pixels a point (and at 1, as on a screen of 96 dots per inch) with both igloos, fourteen
// walking units a side, each a rigged figure of six layers posed every frame with its health bar,
// and the gold label. One frame poses every unit, lets the actions run and repaints what changed.
// The goal is under 4 ms (2 ms hoped for) on one core at 2 pixels a point, and no allocation a
// steady frame. riggedLane draws plain fixture figures; riggedLaneOwnArt the game's own
// compiled-in rigs, whose limbs fill more of their canvas. The CPU counts every thread of the
// process, the time is the wall clock's: run it pinned to one core (taskset -c 1). Reports the
// allocations a frame.
// Measured (release, one core pinned, load 4-5 on 15 cores, medians of 3, three rounds against
// the program before, alternating), at 2 pixels a point: riggedLane 3.1-4.1 ms (before 4.8-7.1),
// riggedLaneOwnArt 3.3-6.6 ms (before 5.2-9.2): under the goal but not the hoped-for 2 ms on a
// quiet core; at 1 pixel a point 1.1-2.5 ms (before 2.0-3.2). Allocations a frame 145-165
// (before 920-1,050): what Qt's raster engine makes to draw each turned picture (a path of its
// rectangle) and to clip to each repainted rectangle; the lane's own nodes, pens, brushes, cuts
// and paint states allocate nothing.
// Later (load 5-6, four rounds alternating): 2.7-4.5 ms and 3.9-6.4 ms at 2 pixels a point, the
// same as the program before within the machine's noise (2.8-5.8 and 3.4-6.5 ms). Nearly all of
// it is Qt's raster engine sampling the 168 turned and scaled layers smoothly, pixel by pixel
// (about 25 us a layer); copying mirrored pictures and dropping outlines left them as they were.
// Their layers already lie in clear pixels, so a ring added to pictures painted up to their edges
// leaves them too (load 6-7, three rounds alternating): 2.5-3.0 and 3.2-3.7 ms against 3.1-4.7
// and 3.0-5.8 ms, within the machine's noise.

#include "allocation_count.h"
#include "core/random_source.h"
#include "game/game_art.h"
#include "game/game_resources.h"
#include "game/game_rig.h"
#include "game/scene/scene.h"
#include "game/scene/scene_renderer.h"
#include "game/unit_node.h"
#include "layer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

namespace nivola::bench {
namespace {

using namespace Qt::StringLiterals;

constexpr double frameTime = 1.0 / 60;

// Six full-canvas layers for every side and kind, drawn plainly, in a sprites folder.
void writeRigs(const QString& sprites)
{
    for (GameSide side : allSides) {
        for (UnitKind kind : allUnitKinds) {
            const QSize canvas = kind == UnitKind::heavy ? QSize(152, 160) : QSize(80, 112);
            const QString rig = QStringLiteral("%1_1_%2_rig").arg(sideWord(side), unitWord(kind));
            const QColor colour = side == GameSide::santa ? QColor(220, 50, 56) : QColor(82, 56, 97);
            const auto layer = [&](const QString& part, const QRectF& shape, bool round) {
                QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setBrush(colour);
                painter.setPen(QPen(Qt::black, 2));
                if (round)
                    painter.drawEllipse(shape);
                else
                    painter.drawRoundedRect(shape, 6, 6);
                painter.end();
                image.save(sprites + u'/' + rig + u'_' + part + u".png"_s);
            };
            const double w = canvas.width();
            const double h = canvas.height();
            layer(u"leg_back"_s, {0.3 * w, 0.7 * h, 0.14 * w, 0.27 * h}, false);
            layer(u"arm_back"_s, {0.22 * w, 0.35 * h, 0.12 * w, 0.3 * h}, false);
            layer(u"body"_s, {0.2 * w, 0.3 * h, 0.6 * w, 0.45 * h}, false);
            layer(u"leg_front"_s, {0.56 * w, 0.7 * h, 0.14 * w, 0.27 * h}, false);
            layer(u"head"_s, {0.3 * w, 0.02 * h, 0.4 * w, 0.3 * h}, true);
            layer(u"arm_front"_s, {0.66 * w, 0.35 * h, 0.12 * w, 0.3 * h}, false);
            QFile file(sprites + u'/' + rig + u".json"_s);
            if (!file.open(QIODevice::WriteOnly))
                continue;
            file.write(QStringLiteral(R"({"parts": [
                {"name": "leg_back", "pivot": [%1, %2], "z": 0},
                {"name": "arm_back", "pivot": [%3, %4], "z": 1},
                {"name": "body", "pivot": [%5, %6], "z": 2},
                {"name": "leg_front", "pivot": [%7, %2], "z": 3},
                {"name": "head", "pivot": [%5, %4], "z": 4},
                {"name": "arm_front", "pivot": [%8, %4], "z": 5}]})")
                           .arg(0.37 * w)
                           .arg(0.72 * h)
                           .arg(0.28 * w)
                           .arg(0.37 * h)
                           .arg(0.5 * w)
                           .arg(0.74 * h)
                           .arg(0.63 * w)
                           .arg(0.72 * w)
                           .toUtf8());
        }
    }
}

struct RiggedLane {
    explicit RiggedLane(bool ownArt)
        : random(7)
        , resources(ownArt ? QStringLiteral(":/game")
                           : (QDir().mkpath(folder.filePath(u"sprites"_s)), writeRigs(folder.filePath(u"sprites"_s)),
                               folder.path()))
        , art(resources)
        , rigs(resources, art)
        , scene({1920, 344})
    {
        scene.setBackground(QColor(30, 44, 70));
        for (GameSide side : allSides) {
            auto igloo = std::make_unique<SpriteNode>(art.igloo(0, side));
            igloo->setPosition({side == GameSide::santa ? 90.0 : 1830.0, 100});
            scene.addChild(std::move(igloo));
        }
        for (int i = 0; i < 28; ++i) {
            auto unit = std::make_shared<GameUnit>();
            unit->side = i % 2 ? GameSide::krampus : GameSide::santa;
            unit->kind = allUnitKinds[std::size_t(i / 2 % 3)];
            unit->stats = UnitStats::lookup(unit->kind, 0);
            unit->hp = unit->stats.hp * 0.7; // every bar shows
            unit->x = 100.0 + 55 * i;
            auto node = std::make_unique<UnitNode>(unit, art, rigs, random);
            node->setPosition({unit->x + 150, 20});
            nodes.push_back(scene.addChild(std::move(node)));
            units.push_back(unit);
        }
        auto label = std::make_unique<LabelNode>(u"175"_s);
        label->setPosition({60, 320});
        scene.addChild(std::move(label));
        for (int i = 0; i < 300; ++i) // past the pop-in, the bars' fade and their settling
            pose();
        renderer.renderInto(picture, scene);
    }

    void pose()
    {
        const double turn = ++frame % 240 < 120 ? 1 : -1;
        for (std::size_t i = 0; i < units.size(); ++i) {
            GameUnit& unit = *units[i];
            unit.x += turn * unit.dir() * unit.stats.speed * frameTime;
            nodes[i]->update(frameTime, unit.x + 150);
        }
        scene.advance(frameTime);
    }

    QTemporaryDir folder;
    SeededRandom random;
    GameResources resources;
    GameArt art;
    GameRigs rigs;
    Scene scene;
    std::vector<std::shared_ptr<GameUnit>> units;
    std::vector<UnitNode*> nodes;
    SceneRenderer renderer{2};
    QImage picture;
    int frame = 0;
};

void riggedLane(benchmark::State& state, bool ownArt)
{
    RiggedLane lane(ownArt);
    if (!lane.nodes.front()->figure()) {
        state.SkipWithError("the rigs were not read");
        return;
    }
    lane.renderer.setPixelsPerPoint(double(state.range(0)));
    lane.renderer.renderInto(lane.picture, lane.scene);
    const long before = allocations.load();
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        lane.pose();
        benchmark::DoNotOptimize(lane.renderer.renderInto(lane.picture, lane.scene));
    }
    state.counters["allocs/frame"]
        = benchmark::Counter(double(allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(riggedLane, , false)
    ->Name("riggedLane")
    ->Arg(2)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK_CAPTURE(riggedLane, ownArt, true)
    ->Name("riggedLaneOwnArt")
    ->Arg(2)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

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
