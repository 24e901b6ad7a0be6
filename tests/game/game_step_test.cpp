/*
 * Drives the match rules step by step and checks positions, health, gold and events to the number.
 * Each test builds a GameMatch, places units or writes fields directly, calls step with a length
 * in seconds and then counts what takeEvents returns. That call hands over the events gathered
 * since the last one, so loops that need the events of a whole run append them to their own
 * vector. Several tests give a unit a cooldown of 99 or a speed of 0 to keep it from striking or
 * moving while another is watched.
 */
#include "game/game_match.h"

#include "game/layer.h"
#include "game_positions.h"

#include <gtest/gtest.h>

namespace nivola::game {
namespace {

TEST(GameStep, MeltingStartsOnceAt720)
{
    GameMatch match(lane, 1);
    match.time = 719.99;
    match.step(0.05);
    auto events = match.takeEvents();
    EXPECT_EQ(count(events, GameEvent::Kind::melting), 1);
    // Melting takes 1.25 % of 500 each second, 6.25 hp. The step that crosses 720 is charged in
    // full, 0.3125 hp, though only 0.04 s of it lies past the mark.
    EXPECT_DOUBLE_EQ(match.army(GameSide::santa).hp, 500 - 500 * 0.0125 * 0.05);
    match.step(0.05);
    events = match.takeEvents();
    EXPECT_EQ(count(events, GameEvent::Kind::melting), 0);
    EXPECT_DOUBLE_EQ(match.army(GameSide::krampus).hp, 500 - 500 * 0.0125 * 0.1);
}

TEST(GameStep, BothIgloosMeltingAwayInOneStep)
{
    struct Case {
        double santaXP;
        double krampusXP;
        double santaHP;
        GameSide winner;
    };
    // One step melts 0.3125 hp, so an igloo with 0.1 falls. When both fall, the higher xp wins and
    // a tie at 20 goes to santa; in the last case santa has 400 hp and outlives krampus, so the xp
    // of 0 against 50 does not matter.
    for (const Case& c : {Case{10, 20, 0.1, GameSide::krampus}, Case{20, 20, 0.1, GameSide::santa},
             Case{30, 20, 0.1, GameSide::santa}, Case{0, 50, 400, GameSide::santa}}) {
        GameMatch match(lane, 1);
        match.time = 730;
        match.army(GameSide::santa).xp = c.santaXP;
        match.army(GameSide::krampus).xp = c.krampusXP;
        match.army(GameSide::santa).hp = c.santaHP;
        match.army(GameSide::krampus).hp = 0.1;
        match.army(GameSide::santa).queue.push_back(UnitKind::melee);
        match.step(0.05);
        EXPECT_EQ(match.winner, c.winner);
        const auto events = match.takeEvents();
        EXPECT_EQ(count(events, GameEvent::Kind::ended), 1);
        EXPECT_EQ(match.army(GameSide::santa).queue.size(), 1u); // the step ended at the melting
    }
}

TEST(GameStep, ABlockedSpawnWaits)
{
    GameMatch match(lane, 1);
    GameArmy& santa = match.army(GameSide::santa);
    // Just short of the 12 that frees the spawn point. The blocker walks 3.3 in this step, which
    // would clear it if the check came after the move.
    auto blocker = place(match, GameSide::santa, UnitKind::melee, 11.9);
    santa.queue.push_back(UnitKind::melee);
    santa.training = 0.01;
    match.step(0.05);
    EXPECT_EQ(count(match.takeEvents(), GameEvent::Kind::spawned), 0);
    // Training runs on below zero while the unit waits, so it comes out in the first step that
    // finds the point free.
    EXPECT_LT(santa.training, 0);
    blocker->x = 12;
    // The blocker walks on during this step, but the spawn point is judged before it moves.
    match.step(0.05);
    const auto events = match.takeEvents();
    ASSERT_EQ(count(events, GameEvent::Kind::spawned), 1);
    const auto unit = first(events, GameEvent::Kind::spawned)->unit;
    EXPECT_EQ(unit->x, 0 + 66 * 0.05); // walked in its first step
    EXPECT_GE(unit->spacing, 6);
    EXPECT_LE(unit->spacing, 12);
    EXPECT_EQ(unit->cooldown, 0.25);
}

TEST(GameStep, FourteenLivingUnitsStopTraining)
{
    GameMatch match(lane, 1);
    GameArmy& krampus = match.army(GameSide::krampus);
    match.difficulty = GameDifficulty::normal;
    // Units stand 50 apart from 1000 down to 350, all of them living.
    for (int i = 0; i < 14; ++i)
        place(match, GameSide::krampus, UnitKind::melee, 1000 - 50 * i);
    krampus.queue = {UnitKind::heavy, UnitKind::melee};
    krampus.training = 0;
    match.step(0.01);
    EXPECT_EQ(count(match.takeEvents(), GameEvent::Kind::spawned), 0);
    // Leaves 13 living, which is enough for the very next step to spawn.
    match.units.back()->hp = 0;
    match.step(0.01);
    const auto events = match.takeEvents();
    ASSERT_EQ(count(events, GameEvent::Kind::spawned), 1);
    const auto unit = first(events, GameEvent::Kind::spawned)->unit;
    EXPECT_EQ(unit->kind, UnitKind::heavy);
    // On normal difficulty a krampus unit has 0.85 of its strength, so a heavy one starts with 136
    // hp instead of 160.
    EXPECT_EQ(unit->strength, 0.85);
    EXPECT_EQ(unit->hp, 160 * 0.85);
    // The wait starts afresh at 1.2: the 0.02 s that training had run below zero is not taken off.
    EXPECT_EQ(krampus.training, 1.2);
}

TEST(GameStep, MeleeUnitsWalkIntoEachOtherUntilTheyOverlapBySix)
{
    GameMatch match(lane, 1);
    auto santa = place(match, GameSide::santa, UnitKind::melee, 900);
    // Two melee bodies touch when their centres are 42 apart, so the gap starts at 20. It closes
    // by 1.32 a step and reaches -6 after about 20 of the 100 steps allowed.
    auto krampus = place(match, GameSide::krampus, UnitKind::melee, 900 + 42 + 20);
    for (int i = 0; i < 100 && !santa->windup && !krampus->windup; ++i) {
        EXPECT_EQ(match.takeEvents().size(), 0u);
        match.step(0.01);
    }
    // The first blow begins once the bodies overlap by 6, and no later than the step after.
    EXPECT_LE(gapBetween(*santa, *krampus), -6);
    EXPECT_GT(gapBetween(*santa, *krampus), -6 - 2 * 66 * 0.01);
    // The loop ends as soon as either unit winds up, so the other may need this one step more.
    match.step(0.01);
    EXPECT_TRUE(santa->windup);
    EXPECT_TRUE(krampus->windup);
    EXPECT_EQ(santa->state, GameUnit::State::fighting);
    EXPECT_EQ(krampus->state, GameUnit::State::fighting);
    EXPECT_FALSE(santa->walking);
}

TEST(GameStep, ARangedUnitShootsWhileWalking)
{
    GameMatch match(lane, 1);
    auto archer = place(match, GameSide::santa, UnitKind::ranged, 500);
    // An archer and a melee unit touch at 40, so the gap between them is 100.
    auto enemy = place(match, GameSide::krampus, UnitKind::melee, 500 + 100 + 40);
    enemy->cooldown = 99;
    match.step(0.01);
    auto events = match.takeEvents();
    ASSERT_EQ(count(events, GameEvent::Kind::windup), 1);
    EXPECT_TRUE(archer->walking);
    EXPECT_DOUBLE_EQ(archer->x, 500 + 60 * 0.01);
    EXPECT_FALSE(archer->clubbing);
    // 25 steps make 0.25 s, long enough for the windup to run out and the arrow to leave.
    for (int i = 0; i < 25; ++i) {
        match.step(0.01);
        EXPECT_TRUE(archer->walking);
    }
    events = match.takeEvents();
    ASSERT_EQ(count(events, GameEvent::Kind::shot), 1);
    const GameShot shot = first(events, GameEvent::Kind::shot)->shot;
    EXPECT_FALSE(shot.turret);
    EXPECT_EQ(shot.damage, 8);
    EXPECT_DOUBLE_EQ(shot.height, 52 * 0.7);
    // Arrows fly 240 a second but take at least 0.35 s, so any distance up to 84 has the same
    // flight time.
    EXPECT_DOUBLE_EQ(shot.duration, std::max(0.35, (shot.to - shot.from) / 240));
    EXPECT_EQ(count(events, GameEvent::Kind::attacked), 1);
}

TEST(GameStep, ARangedUnitOverlappingItsTargetClubs)
{
    GameMatch match(lane, 1);
    auto archer = place(match, GameSide::santa, UnitKind::ranged, 500);
    auto enemy = place(match, GameSide::krampus, UnitKind::heavy, 500 + 63 - 3); // overlap 3
    enemy->cooldown = 99;
    match.step(0.01);
    ASSERT_TRUE(archer->windup);
    EXPECT_TRUE(archer->clubbing);
    const double x = archer->x;
    std::vector<GameEvent> events;
    for (int i = 0; i < 30; ++i) {
        match.step(0.01);
        // The position is compared only during the windup, as the archer may move again once the
        // blow has landed.
        if (archer->windup) {
            EXPECT_EQ(archer->x, x);
        }
        for (auto& e : match.takeEvents())
            events.push_back(e);
    }
    EXPECT_EQ(count(events, GameEvent::Kind::shot), 0);
    ASSERT_EQ(count(events, GameEvent::Kind::attacked), 1);
    const GameEvent* hurt = first(events, GameEvent::Kind::hurt);
    ASSERT_TRUE(hurt);
    EXPECT_EQ(hurt->unit, enemy);
    // Clubbing takes 10, where a shot from the same archer takes 8.
    EXPECT_EQ(enemy->hp, 160 - 10);
}

TEST(GameStep, LostBlows)
{
    {
        // The target steps out of reach during the windup.
        GameMatch match(lane, 1);
        auto fighter = place(match, GameSide::santa, UnitKind::melee, 500);
        // An overlap of exactly 6 is enough, so the windup begins in the first step.
        auto enemy = place(match, GameSide::krampus, UnitKind::melee, 500 + 42 - 6);
        enemy->cooldown = 99;
        match.step(0.01);
        ASSERT_TRUE(fighter->windup);
        // Opens a gap of about 58. Even with both walking at 66 for the 0.3 s below, they close
        // less than 40, so no second blow can begin and blur the result.
        enemy->x = 600;
        for (int i = 0; i < 30; ++i)
            match.step(0.01);
        const auto events = match.takeEvents();
        EXPECT_EQ(count(events, GameEvent::Kind::attacked), 0);
        EXPECT_EQ(count(events, GameEvent::Kind::hurt), 0);
    }
    {
        // The target dies during the windup.
        GameMatch match(lane, 1);
        auto fighter = place(match, GameSide::santa, UnitKind::melee, 500);
        auto enemy = place(match, GameSide::krampus, UnitKind::melee, 500 + 42 - 6);
        enemy->cooldown = 99;
        match.step(0.01);
        ASSERT_TRUE(fighter->windup);
        enemy->hp = 0;
        for (int i = 0; i < 30; ++i)
            match.step(0.01);
        EXPECT_EQ(count(match.takeEvents(), GameEvent::Kind::attacked), 0);
    }
    {
        // A shot whose target died lands all the same, and hurts nobody.
        GameMatch match(lane, 1);
        auto enemy = place(match, GameSide::krampus, UnitKind::melee, 1000);
        GameShot shot;
        shot.id = 99;
        shot.from = 800;
        shot.to = 1000;
        shot.damage = 50;
        shot.target = GameTarget::unit(enemy->id);
        shot.duration = 0.5;
        match.shots.push_back(shot);
        match.step(0.1);
        EXPECT_EQ(match.shots[0].to, enemy->x); // follows its living target
        // Kept from the last step in which the target lived: the shot must land there.
        const double lastX = enemy->x;
        enemy->hp = -1;
        // With the 0.1 s already flown this makes 0.6 s, past the duration of 0.5, so the shot
        // lands in this step.
        match.step(0.5);
        const auto events = match.takeEvents();
        ASSERT_EQ(count(events, GameEvent::Kind::shotLanded), 1);
        EXPECT_EQ(first(events, GameEvent::Kind::shotLanded)->shot.to, lastX);
        EXPECT_EQ(count(events, GameEvent::Kind::hurt), 0);
        EXPECT_TRUE(match.shots.empty());
        EXPECT_TRUE(match.units.empty());
    }
}

TEST(GameStep, AUnitAtTheFarEndStrikesTheIgloo)
{
    GameMatch match(lane, 1);
    // A heavy unit is 88 wide, so at 44 from the end its front touches the igloo and it stops
    // walking.
    auto fighter = place(match, GameSide::santa, UnitKind::heavy, lane - 44);
    match.army(GameSide::krampus).hp = 30;
    std::vector<GameEvent> events;
    for (int i = 0; i < 40; ++i) {
        match.step(0.01);
        for (auto& e : match.takeEvents())
            events.push_back(e);
    }
    EXPECT_EQ(fighter->x, lane - 44);
    EXPECT_EQ(fighter->state, GameUnit::State::fighting);
    ASSERT_EQ(count(events, GameEvent::Kind::iglooHit), 1);
    EXPECT_EQ(first(events, GameEvent::Kind::iglooHit)->side, GameSide::krampus);
    // Health ends at exactly 0 even if the blow was worth more than the 30 left.
    EXPECT_EQ(match.army(GameSide::krampus).hp, 0);
    EXPECT_EQ(match.winner, GameSide::santa);
    EXPECT_EQ(count(events, GameEvent::Kind::ended), 1);
}

TEST(GameStep, TheFirstIglooToFallDecides)
{
    GameMatch match(lane, 1);
    // Half a melee width from each end, both units can strike at once and their blows land in the
    // same step. The winner is settled by the first igloo to fall, and the second one does not end
    // the match again.
    auto santa = place(match, GameSide::santa, UnitKind::melee, lane - 21);
    auto krampus = place(match, GameSide::krampus, UnitKind::melee, 21);
    match.army(GameSide::santa).hp = 1;
    match.army(GameSide::krampus).hp = 1;
    for (int i = 0; i < 30 && !match.winner; ++i)
        match.step(0.01);
    const auto events = match.takeEvents();
    EXPECT_EQ(count(events, GameEvent::Kind::iglooHit), 2); // both blows landed in that step
    EXPECT_EQ(count(events, GameEvent::Kind::ended), 1);
    EXPECT_EQ(match.winner, GameSide::santa);
    EXPECT_EQ(first(events, GameEvent::Kind::ended)->side, GameSide::santa);
}

TEST(GameStep, TurretRangesAndFlights)
{
    struct Case {
        TurretKind kind;
        double distance; // of the enemy from the igloo
        bool fires;
    };
    // Pairs of cases sit on either side of a limit: heavy reaches from 100 to 400 and has a blind
    // spot below, light reaches to 180. Medium reaches 240 and has no blind spot at 10.
    for (const Case& c :
        {Case{TurretKind::heavy, 99, false}, Case{TurretKind::heavy, 100, true}, Case{TurretKind::heavy, 400, true},
            Case{TurretKind::light, 180, true}, Case{TurretKind::light, 181, false},
            Case{TurretKind::medium, 240, true}, Case{TurretKind::medium, 10, true}}) {
        for (GameSide side : allSides) {
            GameMatch match(lane, 1);
            // The cooldown of 0.01 runs out within the single step, so range alone decides whether
            // the turret fires.
            match.army(side).turrets[0] = GameTurret{c.kind, 0, 0.01};
            const double base = side == GameSide::santa ? 0 : lane;
            const double dir = side == GameSide::santa ? 1 : -1;
            auto enemy = place(match, otherSide(side), UnitKind::melee, base + dir * c.distance);
            // The enemy must not move at all, since the limits are tested to within one unit.
            enemy->walking = false;
            enemy->stats.speed = 0;
            match.step(0.01);
            const auto events = match.takeEvents();
            EXPECT_EQ(count(events, GameEvent::Kind::turretFired), c.fires ? 1 : 0) << c.distance;
            if (!c.fires) {
                // A turret with nobody in range stays ready instead of starting a new cooldown.
                EXPECT_LE(match.army(side).turrets[0]->cooldown, 0);
                continue;
            }
            const GameShot shot = first(events, GameEvent::Kind::shot)->shot;
            EXPECT_EQ(shot.from, base + dir * 4);
            EXPECT_EQ(shot.height, 112);
            EXPECT_EQ(shot.slot, 0);
            EXPECT_EQ(shot.kind, c.kind);
            // The shot starts 4 in front of the igloo and flies 320 a second, for at least 0.35 s.
            // At 400 that gives 396 / 320 = 1.2375 s, and at 10 the minimum applies.
            EXPECT_DOUBLE_EQ(shot.duration, std::max(0.35, (c.distance - 4) / 320));
            EXPECT_EQ(match.army(side).turrets[0]->cooldown, turretStats(c.kind, 0).cooldown);
        }
    }
}

TEST(GameStep, DropsFallAndHurtEveryEnemyNearby)
{
    GameMatch match(lane, 3);
    // The special can be called only once its wait is over.
    match.army(GameSide::santa).specialWait = 0;
    ASSERT_TRUE(match.special(GameSide::santa));
    // Keeps a single drop, so every hurt event below comes from the same fall.
    match.drops.resize(1);
    std::vector<std::shared_ptr<GameUnit>> enemies;
    for (double x : {1500.0, 1510.0, 1560.0})
        enemies.push_back(place(match, GameSide::krampus, UnitKind::heavy, x));
    for (auto& enemy : enemies) {
        enemy->stats.speed = 0;
        enemy->cooldown = 99;
    }
    auto friendly = place(match, GameSide::santa, UnitKind::heavy, 200);
    match.step(0.02);
    auto events = match.takeEvents();
    ASSERT_EQ(count(events, GameEvent::Kind::drop), 1);
    const double x = match.drops[0].x;
    EXPECT_GE(x, 0);
    EXPECT_LE(x, lane);
    // Put the fall on the first enemy so the reach is what decides.
    match.drops[0].x = 1530;
    double fallen = 0;
    while (match.drops.size() == 1) {
        match.step(0.05);
        fallen += 0.05;
    }
    // Steps of 0.05 allow one step of slack, and 1e-9 absorbs the rounding of the repeated sums.
    EXPECT_GE(fallen, 0.55 - 1e-9);
    EXPECT_LE(fallen, 0.6 + 1e-9);
    events = match.takeEvents();
    EXPECT_EQ(count(events, GameEvent::Kind::dropLanded), 1);
    ASSERT_EQ(count(events, GameEvent::Kind::hurt), 3);
    for (const auto& e : events) {
        if (e.kind == GameEvent::Kind::hurt) {
            EXPECT_TRUE(e.heavy);
        }
    }
    EXPECT_EQ(count(events, GameEvent::Kind::died), 3);
    EXPECT_EQ(count(events, GameEvent::Kind::paid), 3);
    // The starting 175, an income of 2 a second over the time stepped, and 87 for each of the
    // three dead.
    EXPECT_NEAR(match.army(GameSide::santa).gold, 175 + 2 * (0.02 + fallen) + 3 * 87, 1e-9);
    // Each kill brings the heavy unit's 160 hp plus twice its pay of 87, 334 in all, so three make
    // 1002.
    EXPECT_EQ(match.army(GameSide::santa).xp, 3 * (160 + 2 * 87));
    EXPECT_TRUE(friendly->living());
}

TEST(GameStep, TheDeadNeitherActNorAreTargetedBeforeTheSweep)
{
    GameMatch match(lane, 1);
    auto first = place(match, GameSide::santa, UnitKind::melee, 500);
    auto second = place(match, GameSide::krampus, UnitKind::melee, 500 + 42 - 6);
    // Set by hand so that the blow lands inside the next step, in which the enemy, overlapping by
    // 6, would otherwise begin its own.
    first->windup = 0.001;
    first->aim = GameTarget::unit(second->id);
    first->stats.punch = 1000;
    match.step(0.01);
    const auto events = match.takeEvents();
    EXPECT_EQ(count(events, GameEvent::Kind::died), 1);
    EXPECT_EQ(count(events, GameEvent::Kind::windup), 0); // the dead one never began its blow
    EXPECT_EQ(match.units.size(), 1u);
    EXPECT_FALSE(second->windup);
}

} // namespace
} // namespace nivola::game
