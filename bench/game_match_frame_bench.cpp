// One frame of a busy match against the computer as the strip runs it: the scene's update (the
// brain, the match's step, its events shown, the units posed and stacked, the HUD refreshed) and
// then the paint of what changed at 2 pixels a point. The match is kept busy: both sides rich,
// Santa ordering units whenever his queue has room, four turrets a side, the special fired every
// ten seconds and the turret picker open, so 28 units, their shots and the drops are on the lane.

#include "core/random_source.h"
#include "core/usage_events.h"
#include "game/avatars.h"
#include "game/game_art.h"
#include "game/game_match.h"
#include "game/game_resources.h"
#include "game/game_rig.h"
#include "game/game_scene.h"
#include "game/game_sounds.h"
#include "game/scene/scene_renderer.h"
#include "layer.h"
#include "platform/clock.h"
#include "platform/defaults.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

namespace nivola::bench {
namespace {

constexpr double frameTime = 1.0 / 60;
constexpr std::size_t busyUnits = 28;

class QuietEvents final : public UsageEvents {
public:
    QuietEvents(Defaults& defaults, Clock& clock)
        : UsageEvents(defaults, clock)
    {
    }
    void capture(const QString& /*name*/, const QVariantMap& /*properties*/) override { }
};

// The strip without a sound device: the sounds make no players, as on a machine without one.
class NoSoundDevice final : public SoundOutput {
public:
    std::unique_ptr<SoundPlayer> makePlayer(const QString& /*file*/, bool /*looping*/) override { return {}; }
};

struct BusyMatch {
    BusyMatch()
        : defaults(folder.filePath(QStringLiteral("defaults.json")))
        , events(defaults, Clock::system())
        , art(resources)
        , rigs(resources, art)
        , avatars(resources)
        , scene(QSizeF(1920, GameScene::height),
              {defaults, Clock::system(), sounds, resources, art, rigs, avatars, events, RandomSource::system(),
                  [] { return std::uint64_t(20261218); }})
    {
        scene.update(time);
        scene.startMatch(GameDifficulty::normal);
        scene.togglePicker();
        // Four turrets a side fire from the roofs.
        GameMatch& match = scene.match();
        for (GameSide side : allSides) {
            match.army(side).gold = 50000;
            for (int seat = 0; seat < 4; ++seat) {
                match.buySlot(side);
                match.buildTurret(TurretKind::heavy, side);
            }
        }
        // Played up to a full lane before anything is measured.
        while (scene.match().units.size() < busyUnits && time < 600)
            frame();
        renderer.renderInto(picture, scene);
    }

    // One frame of play: the armies kept rich, Santa ordering and firing, then the scene's update.
    void frame()
    {
        GameMatch& match = scene.match();
        for (GameSide side : allSides)
            match.army(side).gold = 5000;
        if (match.units.size() < busyUnits)
            scene.orderUnit(allUnitKinds[std::size_t(orders++) % allUnitKinds.size()]);
        if (orders % 600 == 0)
            scene.orderArmy(GameScene::ArmyOrder::special);
        time += frameTime;
        scene.update(time);
    }

    QTemporaryDir folder;
    Defaults defaults;
    QuietEvents events;
    NoSoundDevice sounds;
    GameResources resources;
    GameArt art;
    GameRigs rigs;
    Avatars avatars;
    GameScene scene;
    SceneRenderer renderer{2};
    QImage picture;
    double time = 1;
    int orders = 0;
};

void matchUpdate(benchmark::State& state)
{
    BusyMatch busy;
    double units = 0;
    double shots = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        busy.frame();
        units += double(busy.scene.match().units.size());
        shots += double(busy.scene.match().shots.size());
    }
    state.counters["units"] = benchmark::Counter(units, benchmark::Counter::kAvgIterations);
    state.counters["shots"] = benchmark::Counter(shots, benchmark::Counter::kAvgIterations);
}
BENCHMARK(matchUpdate)->Unit(benchmark::kMicrosecond);

void matchPaint(benchmark::State& state)
{
    BusyMatch busy;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        state.PauseTiming();
        busy.frame();
        state.ResumeTiming();
        benchmark::DoNotOptimize(busy.renderer.renderInto(busy.picture, busy.scene));
    }
}
BENCHMARK(matchPaint)->Unit(benchmark::kMicrosecond);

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
