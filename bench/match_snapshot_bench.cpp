// The cost of an online match's busiest frame on each side: the host writing the snapshot of a
// full lane (fourteen units a side, forty shots in flight, twenty falling drops) as the text it
// sends, the guest applying it to its mirrored match, and the guest gliding one frame between
// snapshots. Goal: each under 0.1 ms in an optimised build. The guest's socket reading the text
// as JSON comes before the applying and is measured apart.
//
// Measured in the optimised build, the median CPU time of five runs on a machine loaded 13 to 14
// on 15 cores: encoding 50 to 54 µs, applying 32 to 34 µs, gliding 0.7 µs, all within the goal;
// the reading apart 86 to 89 µs, so a snapshot costs the guest about 0.12 ms read and applied.

#include "game/game_match.h"
#include "layer.h"
#include "play/match_snapshot.h"
#include "play/snapshot_mirror.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace nivola::bench {
namespace {

using namespace nivola::play;

constexpr double lane = 1920;

GameMatch fullLane()
{
    GameMatch match(lane, 1);
    for (int i = 0; i < 28; ++i) {
        auto unit = std::make_shared<GameUnit>();
        unit->id = ++match.nextID;
        unit->side = i < 14 ? GameSide::santa : GameSide::krampus;
        unit->kind = UnitKind(i % 3);
        unit->age = i % 5;
        unit->stats = UnitStats::lookup(unit->kind, unit->age);
        unit->hp = unit->stats.hp * 0.7;
        unit->x = 300 + i * 45;
        unit->state = GameUnit::State(i % 2);
        match.units.push_back(unit);
    }
    for (int i = 0; i < 40; ++i) {
        GameShot shot;
        shot.id = ++match.nextID;
        shot.side = GameSide(i % 2);
        shot.from = 200;
        shot.to = 1700;
        shot.height = 30;
        shot.target = GameTarget::unit(match.units[std::size_t(i % 28)]->id);
        shot.duration = 0.8;
        shot.time = 0.01 * i;
        match.shots.push_back(shot);
    }
    for (int i = 0; i < 20; ++i)
        match.drops.push_back(GameDrop{++match.nextID, GameSide(i % 2), 2, 100.0 + i * 80, 0, 0.5});
    for (GameArmy& army : match.armies) {
        army.slots = 4;
        army.turrets = {GameTurret{TurretKind::light, 1}, GameTurret{TurretKind::heavy, 2}, std::nullopt,
            GameTurret{TurretKind::medium, 0}};
        army.queue = {UnitKind::melee, UnitKind::heavy, UnitKind::ranged};
    }
    match.time = 300;
    return match;
}

// The host moves every unit a little between two snapshots, as a frame of play does.
void move(GameMatch& match, int frame)
{
    const double step = frame % 2 == 0 ? 3 : -3;
    for (const std::shared_ptr<GameUnit>& unit : match.units)
        unit->x += step;
    match.time += 0.1;
}

void hostSnapshot(benchmark::State& state)
{
    GameMatch match = fullLane();
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        const std::string text = snapshot(match).dump();
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(hostSnapshot)->Unit(benchmark::kMicrosecond);

// Two snapshots a frame apart, as the guest's socket reads them.
std::array<Message, 2> hostSnapshots()
{
    GameMatch host = fullLane();
    std::array<Message, 2> messages;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        move(host, int(i));
        messages[i] = Message::parse(snapshot(host).dump());
    }
    return messages;
}

void guestApply(benchmark::State& state)
{
    const std::array<Message, 2> messages = hostSnapshots();
    GameMatch guest(lane, 2);
    SnapshotMirror mirror;
    std::size_t next = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        mirror.apply(messages[next], guest);
        guest.events.clear();
        next = (next + 1) % messages.size();
    }
}
BENCHMARK(guestApply)->Unit(benchmark::kMicrosecond);

// What the guest's socket does before: the text read as JSON.
void guestRead(benchmark::State& state)
{
    const std::string text = hostSnapshots()[0].dump();
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        const Message message = Message::parse(text);
        benchmark::DoNotOptimize(message.size());
    }
}
BENCHMARK(guestRead)->Unit(benchmark::kMicrosecond);

void guestGlide(benchmark::State& state)
{
    GameMatch host = fullLane();
    GameMatch guest(lane, 2);
    SnapshotMirror mirror;
    mirror.apply(snapshot(host), guest);
    move(host, 0);
    mirror.apply(snapshot(host), guest);
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        mirror.since = std::fmod(mirror.since + 1.0 / 60, 0.1);
        mirror.glide(guest, 1.0 / 60);
        benchmark::DoNotOptimize(guest.units.data());
    }
}
BENCHMARK(guestGlide)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace nivola::bench

BENCHMARK_MAIN();
