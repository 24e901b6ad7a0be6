// One frame of a busy match against the computer as the strip runs it: the scene's update (the
// brain, the match's step, its events shown, the units posed and stacked, the HUD refreshed) and
// then the paint of what changed at 2 pixels a point, and at 1 as on a screen of 96 dots per
// inch. The match is kept busy: both sides rich and in their first age, each ordering units
// whenever its side has room, four turrets a side, forty shots in flight (those the units and
// turrets throw, topped up with thrown ones), one special's drops falling at all times, the turret
// picker open, neither igloo falling or melting, and the units healed back to most of their
// health each frame; so 28 units, their shots and the drops are on the lane, their health bars
// showing. Reports the units, shots and falling drops a frame, and the allocations a frame.
// Goals: the update under 1 ms (0.4 ms hoped for); the paint under 4 ms at 2 pixels a point.
// The scene's random source is seeded, so every run meets the same lane and builds compare.
// Measured (release, one core pinned, load 4-5 on 15 cores, medians of 3, three rounds against
// the program before, alternating): 28 units, 39 shots, 2 drops falling.
//   matchUpdate 119-155 us (before 285-374 us): met, and the hoped-for 0.4 ms. 248 allocations
//     a frame (before 284), nearly all the nodes of what happened (9 puff dots a landed shot, the
//     new shots' sprites and their actions) and the events list.
//   matchPaint at 2 pixels a point, later (load 5-6, four rounds alternating, the seeded lane):
//     6.7-7.6 ms against 9.9-13.4 ms before mirrored pictures on whole pixels were copied and
//     pictures in a ring of clear pixels (shots, puff dots, some drops) lost their antialiased
//     outlines; still over the goal. 430-450 allocations a frame (before 730-830). The frame
//     repaints about 800,000 pixels through some 480 draws: the igloos are seldom still (blows
//     shake them, specials quake the lane), so they and their turrets repaint each frame off
//     whole pixels, mirrored krampus's sampled smoothly (0.5 ms); the rest is the 28 figures' turned and
//     scaled layers (about 140 draws, 3-4 ms), which Qt's raster engine samples smoothly pixel
//     by pixel, the puff dots (190 draws, 1.2 ms), the bars' cuts and shapes (1 ms) and the
//     drops. At 1 pixel a point 4.3-4.9 ms (before 4.3-5.9 ms).
//   Later still (load 6-17, six rounds alternating, one run each): 4.8-6.7 ms against 6.0-10.0 ms
//     (callgrind: about a tenth fewer instructions a frame) once pictures painted up to their
//     edges (the igloos, the owners, krampus's drops) were drawn, at about a device pixel a
//     pixel, from copies in a ring of clear pixels without outlines; still over the goal. The
//     figures' layers already lay in clear pixels: their smooth sampling is most of what is left.
//     At 1 pixel a point, where the outlines stay, 3.3-5.7 ms against 3.3-3.8 ms: the noise.
//   Earlier: 9.2-12.7 ms (before 9.8-15.2 ms), at 1 pixel a point 4.4-5.6 ms (before 5.2-7.3 ms).

#include "allocation_count.h"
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
#include <set>

namespace nivola::bench {
namespace {

constexpr double frameTime = 1.0 / 60;
constexpr std::size_t busyUnits = 28;
constexpr std::size_t busyShots = 40;
constexpr double steadyTime = 300; // s of the match, long before the igloos melt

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
        , random(20261219)
        , scene(QSizeF(1920, GameScene::height),
              {defaults, Clock::system(), sounds, resources, art, rigs, avatars, events, random,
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
        while (living(GameSide::santa) + living(GameSide::krampus) < busyUnits && time < 600)
            frame();
        renderer.renderInto(picture, scene);
    }

    // One frame of play: the armies kept rich and whole, both ordering, the shots and drops topped
    // up, then the scene's update.
    void frame()
    {
        GameMatch& match = scene.match();
        for (GameSide side : allSides) {
            GameArmy& army = match.army(side);
            army.gold = 5000;
            army.hp = army.maxHP;
            army.xp = 0; // the first age all along, so every frame is alike
            if (living(side) + army.queue.size() < busyUnits / 2 && army.queue.size() < GameArmy::queueLimit) {
                const UnitKind kind = allUnitKinds[std::size_t(orders++) % allUnitKinds.size()];
                side == GameSide::santa ? scene.orderUnit(kind) : void(match.spawn(kind, side));
            }
        }
        // One special's drops falling at all times, the sides taking turns.
        if (match.drops.empty()) {
            const GameSide side = allSides[std::size_t(specials++ % 2)];
            match.army(side).specialWait = 0;
            side == GameSide::santa ? scene.orderArmy(GameScene::ArmyOrder::special) : void(match.special(side));
        }
        // The units are made sturdy and whole again, so the lane stays full under the turrets, the
        // drops and the shots.
        for (const auto& unit : match.units) {
            if (!unit->living())
                continue;
            if (sturdy.insert(unit->id).second) {
                unit->stats.hp *= 20;
                unit->hp *= 20;
            }
            unit->hp = std::max(unit->hp, 0.7 * unit->stats.hp * unit->strength);
        }
        match.time = std::min(match.time, steadyTime);
        while (match.shots.size() < busyShots && throwShot(match)) { }
        time += frameTime;
        scene.update(time);
    }

    std::size_t living(GameSide side)
    {
        const auto& units = scene.match().units;
        return std::size_t(std::count_if(
            units.begin(), units.end(), [side](const auto& unit) { return unit->side == side && unit->living(); }));
    }

    // A snowball from a living unit at a living enemy, as a unit throws one; false without both.
    bool throwShot(GameMatch& match)
    {
        std::shared_ptr<GameUnit> from;
        std::shared_ptr<GameUnit> at;
        const std::size_t count = match.units.size();
        for (std::size_t i = 0; i < count && !(from && at); ++i) {
            const auto& unit = match.units[(i + throws) % count];
            if (!unit->living())
                continue;
            if (!from)
                from = unit;
            else if (unit->side != from->side)
                at = unit;
        }
        if (!from || !at)
            return false;
        throws += 1;
        match.nextID += 1;
        GameShot shot;
        shot.id = match.nextID;
        shot.side = from->side;
        shot.damage = 0.5;
        shot.from = from->x;
        shot.height = 30;
        shot.to = at->x;
        shot.target = GameTarget::unit(at->id);
        shot.duration = 0.4 + double(throws % 40) / 40;
        match.shots.push_back(shot);
        GameEvent event;
        event.kind = GameEvent::Kind::shot;
        event.shot = shot;
        event.side = shot.side;
        match.events.push_back(std::move(event));
        return true;
    }

    QTemporaryDir folder;
    Defaults defaults;
    QuietEvents events;
    NoSoundDevice sounds;
    GameResources resources;
    GameArt art;
    GameRigs rigs;
    Avatars avatars;
    SeededRandom random; // every run alike, so builds compare
    GameScene scene;
    SceneRenderer renderer{2};
    QImage picture;
    double time = 1;
    int orders = 0;
    int specials = 0;
    std::size_t throws = 0;
    std::set<int> sturdy; // the units made sturdy
};

// The lane's load a frame and the allocations a frame, over the measured frames.
struct Busyness {
    explicit Busyness(BusyMatch& busy)
        : match(busy)
        , before(allocations.load())
    {
    }
    void count()
    {
        const GameMatch& now = match.scene.match();
        units += double(now.units.size());
        shots += double(now.shots.size());
        drops += double(
            std::count_if(now.drops.begin(), now.drops.end(), [](const GameDrop& drop) { return drop.delay <= 0; }));
    }
    void report(benchmark::State& state, long allocated) const
    {
        state.counters["units"] = benchmark::Counter(units, benchmark::Counter::kAvgIterations);
        state.counters["shots"] = benchmark::Counter(shots, benchmark::Counter::kAvgIterations);
        state.counters["drops"] = benchmark::Counter(drops, benchmark::Counter::kAvgIterations);
        state.counters["allocs/frame"] = benchmark::Counter(double(allocated), benchmark::Counter::kAvgIterations);
    }

    BusyMatch& match;
    long before;
    double units = 0;
    double shots = 0;
    double drops = 0;
};

void matchUpdate(benchmark::State& state)
{
    BusyMatch busy;
    Busyness load(busy);
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        busy.frame();
        load.count();
    }
    load.report(state, allocations.load() - load.before);
}
BENCHMARK(matchUpdate)->Unit(benchmark::kMicrosecond);

// The paint runs on a thread of Qt's pool: the time counts every thread of the process.
void matchPaint(benchmark::State& state)
{
    BusyMatch busy;
    busy.renderer.setPixelsPerPoint(double(state.range(0)));
    busy.renderer.renderInto(busy.picture, busy.scene);
    Busyness load(busy);
    long allocated = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        state.PauseTiming();
        busy.frame();
        load.count();
        const long before = allocations.load();
        state.ResumeTiming();
        benchmark::DoNotOptimize(busy.renderer.renderInto(busy.picture, busy.scene));
        allocated += allocations.load() - before;
    }
    load.report(state, allocated);
}
BENCHMARK(matchPaint)->Arg(2)->Arg(1)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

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
