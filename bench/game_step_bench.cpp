// The cost of one step of a full lane with both computer opponents deciding before it: fourteen
// units a side fighting along a 1920-pt lane, forty shots in flight and forty-four drops of two
// specials. Nobody dies and no igloo falls, so every frame is as busy as the busiest of a match;
// shots and drops that land are thrown again. The goal is under 50 us.
// Measured (release, one core pinned, load 4-5 on 15 cores, medians of 3, three rounds): 3.9-4.4
// us, a tenth of the goal.

#include "game/game_match.h"
#include "game/krampus_brain.h"
#include "layer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace nivola::bench {
namespace {

constexpr double frameTime = 1.0 / 60;
constexpr double lane = 1920;
constexpr double endless = 1e12;

void addUnit(GameMatch& match, GameSide side, UnitKind kind, double x)
{
    auto unit = std::make_shared<GameUnit>();
    match.nextID += 1;
    unit->id = match.nextID;
    unit->side = side;
    unit->kind = kind;
    unit->stats = UnitStats::lookup(kind, 0);
    unit->hp = endless;
    unit->x = x;
    unit->spacing = 8;
    match.units.push_back(unit);
}

void refill(GameMatch& match)
{
    while (match.shots.size() < 40) {
        GameShot shot;
        match.nextID += 1;
        shot.id = match.nextID;
        shot.side = GameSide(match.nextID % 2);
        shot.from = 200;
        shot.to = 1700;
        shot.damage = 1;
        shot.target = GameTarget::unit(match.units[std::size_t(match.nextID) % match.units.size()]->id);
        shot.duration = 0.35 + double(match.nextID % 60) / 60;
        match.shots.push_back(shot);
    }
    for (GameArmy& army : match.armies) {
        army.hp = endless;
        army.specialWait = 0;
    }
    while (match.drops.size() < 44)
        match.special(GameSide(match.drops.size() / 22));
    match.time = 300;
}

void gameStep(benchmark::State& state)
{
    GameMatch match(lane, 1);
    KrampusBrain santa = KrampusBrain::forScene(2);
    santa.side = GameSide::santa;
    KrampusBrain krampus = KrampusBrain::forScene(3);
    const UnitKind kinds[] = {UnitKind::melee, UnitKind::ranged, UnitKind::heavy};
    for (int i = 0; i < 14; ++i) {
        addUnit(match, GameSide::santa, kinds[i % 3], 700 - 45 * i);
        addUnit(match, GameSide::krampus, kinds[i % 3], 1220 + 45 * i);
    }
    for (GameArmy& army : match.armies) {
        army.gold = endless;
        army.slots = 4;
        for (auto& seat : army.turrets)
            seat = GameTurret{TurretKind::heavy, 0, 0};
    }
    refill(match);
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        santa.update(match, frameTime);
        krampus.update(match, frameTime);
        match.step(frameTime);
        match.events.clear();
        refill(match);
    }
}
BENCHMARK(gameStep);

} // namespace
} // namespace nivola::bench

BENCHMARK_MAIN();
