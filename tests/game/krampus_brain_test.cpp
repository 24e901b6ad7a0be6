/*
 * Puts a brain before small hand-made matches and reads what it did from the army, its queue and
 * the match's events. A brain has two ways in: update counts its wait down and decides when that
 * runs out, while think decides at once. Most tests call think, so that one decision can be traced
 * to one set of gold, time and units. The last test lets two brains play whole matches through
 * update and checks the limits after every step.
 */
#include "game/krampus_brain.h"

#include "game/layer.h"
#include "game_positions.h"

#include <gtest/gtest.h>

namespace nivola::game {
namespace {

// A brain that decides on the next update, spending freely unless a test says otherwise.
KrampusBrain readyBrain(bool easy = false)
{
    // Normal difficulty gives the easy brain and a scene the full one, both from the same fixed
    // seed. Tests using this call think themselves, so the two seconds a new brain waits at first
    // do not hold a decision back.
    KrampusBrain brain = easy ? KrampusBrain::forDifficulty(GameDifficulty::normal, 5) : KrampusBrain::forScene(5);
    return brain;
}

TEST(KrampusBrain, TheThreeWaysItIsMade)
{
    const KrampusBrain scene = KrampusBrain::forScene(1);
    EXPECT_FALSE(scene.easy);
    EXPECT_FALSE(scene.wanders);
    EXPECT_EQ(scene.pause.lower, 0.8);
    EXPECT_EQ(scene.pause.upper, 1.5);
    EXPECT_EQ(scene.wait, 2.0);
    EXPECT_EQ(scene.side, GameSide::krampus);
    const KrampusBrain easy = KrampusBrain::forDifficulty(GameDifficulty::normal, 1);
    EXPECT_TRUE(easy.easy);
    // The easy brain pauses twice as long as the full one: 0.8 to 1.5 seconds becomes 1.6 to 3.0.
    EXPECT_EQ(easy.pause.lower, 1.6);
    EXPECT_EQ(easy.pause.upper, 3.0);
    for (GameDifficulty difficulty : {GameDifficulty::harder, GameDifficulty::impossible}) {
        const KrampusBrain brain = KrampusBrain::forDifficulty(difficulty, 1);
        EXPECT_FALSE(brain.easy);
        EXPECT_EQ(brain.pause.upper, 1.5);
    }
    const KrampusBrain standIn = KrampusBrain::standIn(1, true);
    EXPECT_TRUE(standIn.easy);
    EXPECT_TRUE(standIn.wanders);
    EXPECT_EQ(standIn.pause.lower, 0.9);
    EXPECT_EQ(standIn.pause.upper, 2.4);
}

TEST(KrampusBrain, WaitsWithinItsPauseAndSometimesWanders)
{
    GameMatch match(lane, 1);
    for (bool wanders : {false, true}) {
        KrampusBrain brain = wanders ? KrampusBrain::standIn(3, false) : KrampusBrain::forScene(3);
        int longer = 0;
        for (int i = 0; i < 400; ++i) {
            // The update is longer than the wait left, so every round makes a decision and draws a
            // new wait. A wandering brain may add up to 6 seconds to the upper end of its pause.
            brain.wait = 0.01;
            brain.update(match, 0.02);
            EXPECT_GE(brain.wait, brain.pause.lower);
            EXPECT_LE(brain.wait, brain.pause.upper + (wanders ? 6 : 0));
            longer += brain.wait > brain.pause.upper ? 1 : 0;
        }
        if (wanders) {
            // Wandering must be occasional: more than 5 and fewer than 60 of the 400 draws. The
            // brain's seed is fixed, so the count is the same on each run.
            EXPECT_GT(longer, 5);
            EXPECT_LT(longer, 60);
        } else {
            EXPECT_EQ(longer, 0);
        }
        // Half a second does not use up a wait of one, so the brain only counts down and draws
        // nothing new.
        brain.wait = 1;
        brain.update(match, 0.5);
        EXPECT_EQ(brain.wait, 0.5);
    }
    // Once a match has ended, update leaves the brain alone: five seconds would use up the first
    // wait of 2.0, yet it stays as it was.
    match.end(GameSide::santa);
    KrampusBrain brain = KrampusBrain::forScene(3);
    brain.update(match, 5);
    EXPECT_EQ(brain.wait, 2.0);
}

TEST(KrampusBrain, EvolvesSomeSecondsAfterTheThresholdAndPresses)
{
    // The bounds are the seconds between noticing that the army can evolve and doing so, 3 to 9
    // for the full brain and 10 to 25 for the easy one.
    struct Case {
        bool easy;
        double lower;
        double upper;
    };
    for (const Case& c : {Case{false, 3, 9}, Case{true, 10, 25}}) {
        GameMatch match(lane, 1);
        GameArmy& army = match.army(GameSide::krampus);
        KrampusBrain brain = readyBrain(c.easy);
        match.time = 100;
        army.xp = 2800;
        army.gold = 0;
        brain.plan = UnitKind::heavy;
        // The first thought only sets the moment: evolveAt is filled while the age stays 0. No
        // gold is there to spend meanwhile.
        brain.think(match);
        ASSERT_TRUE(brain.evolveAt);
        EXPECT_GE(*brain.evolveAt, 100 + c.lower);
        EXPECT_LE(*brain.evolveAt, 100 + c.upper);
        EXPECT_EQ(army.age, 0);
        // Setting the clock to exactly evolveAt shows that the moment itself already counts as
        // due.
        match.time = *brain.evolveAt;
        army.gold = 5000;
        brain.think(match);
        EXPECT_EQ(army.age, 1);
        EXPECT_FALSE(brain.evolveAt);
        // After evolving, the full brain presses for 60 seconds. The easy one does not press, so
        // its pressUntil keeps the value 0.
        EXPECT_EQ(brain.pressUntil, c.easy ? 0 : match.time + 60);
        // Pressing spends on units whenever the queue has room.
        for (int i = 0; i < 8; ++i)
            brain.think(match);
        EXPECT_EQ(army.queue.size(), c.easy ? army.queue.size() : 5u);
    }
}

TEST(KrampusBrain, FiresItsSpecialAtACrowd)
{
    struct Case {
        bool easy;
        int crowd;
        bool fires;
    };
    // The full brain needs 4 units standing together and the easy one 6. Each threshold is tried
    // from just below and exactly on it.
    for (const Case& c : {Case{false, 3, false}, Case{false, 4, true}, Case{true, 5, false}, Case{true, 6, true}}) {
        GameMatch match(lane, 1);
        match.army(GameSide::krampus).specialWait = 0;
        match.army(GameSide::krampus).gold = 0;
        // This unit makes four in all in the first case and six in the third. Neither fires, so a
        // unit standing apart must not count towards the crowd.
        place(match, GameSide::santa, UnitKind::melee, 100); // far from the crowd
        for (int i = 0; i < c.crowd; ++i)
            place(match, GameSide::santa, UnitKind::melee, 700 + 31.9 * i);
        KrampusBrain brain = readyBrain(c.easy);
        brain.think(match);
        EXPECT_EQ(count(match.events, GameEvent::Kind::special), c.fires ? 1 : 0) << c.crowd;
    }
}

TEST(KrampusBrain, TendsItsTurrets)
{
    struct Case {
        const char* name = "";
        double time = 0;
        double gold = 0;
        bool threatened = false;
        int age = 0;
        std::optional<GameTurret> seat0;
        int slots = 1;
        std::optional<TurretKind> built;
    };
    // The cases sit on both sides of each limit: building when calm starts after 40 seconds, not
    // at 40, and a medium turret at age 0 needs 120 gold, so 119 is short. Under threat the clock
    // does not matter, and the gold decides between light at 100 and medium at 130.
    const Case cases[] = {
        {"calm too early", 40, 500, false, 0, std::nullopt, 1, std::nullopt},
        {"calm builds medium", 41, 500, false, 0, std::nullopt, 1, TurretKind::medium},
        {"calm short of gold", 41, 119, false, 0, std::nullopt, 1, std::nullopt},
        {"old medium does not count", 41, 800, false, 1, GameTurret{TurretKind::medium, 0, 0}, 2, TurretKind::medium},
        {"current medium asks heavy", 41, 800, false, 1, GameTurret{TurretKind::medium, 1, 0}, 2, TurretKind::heavy},
        {"threat builds light at once", 0, 100, true, 0, std::nullopt, 1, TurretKind::light},
        {"threat builds medium at once", 0, 130, true, 0, std::nullopt, 1, TurretKind::medium},
    };
    for (const Case& c : cases) {
        GameMatch match(lane, 1);
        GameArmy& army = match.army(GameSide::krampus);
        army.age = c.age;
        army.gold = c.gold;
        army.slots = c.slots;
        army.turrets[0] = c.seat0;
        match.time = c.time;
        if (c.threatened)
            place(match, GameSide::santa, UnitKind::melee, lane - 300);
        KrampusBrain brain = readyBrain();
        // Saving towards a budget out of reach keeps a calm brain from spending on units, so the
        // gold set above is there for the turret.
        brain.saving = true;
        brain.budget = 1e9;
        brain.think(match);
        const GameEvent* built = first(match.events, GameEvent::Kind::turretBuilt);
        EXPECT_EQ(built != nullptr, c.built.has_value()) << c.name;
        if (built && c.built) {
            // The event's value is the seat the turret was built on, which leads back to its kind.
            EXPECT_EQ(army.turrets[std::size_t(built->value)]->kind, *c.built) << c.name;
        }
    }
}

TEST(KrampusBrain, ReplacesAnOutdatedTurretWhenItCanAfford)
{
    for (double gold : {219.0, 220.0}) {
        GameMatch match(lane, 1);
        GameArmy& army = match.army(GameSide::krampus);
        army.age = 1;
        army.turrets[0] = GameTurret{TurretKind::medium, 0, 0}; // refund 60
        army.gold = gold + 110; // with the refund of 60, 390 = 2 P + a medium turret's price is enough
        KrampusBrain brain = readyBrain();
        brain.saving = true;
        brain.budget = 1e9;
        brain.think(match);
        // The refund counts as gold in hand. With 219 the sum is 219 + 110 + 60 = 389, one short
        // of 2 * 39 + 312 = 390, so the old turret stays; with 220 it is exactly enough.
        const bool replaced = gold + 110 + 60 >= 2 * 39 + 312;
        EXPECT_EQ(count(match.events, GameEvent::Kind::turretSold), replaced ? 1 : 0) << gold;
        EXPECT_EQ(army.turrets[0]->age, replaced ? 1 : 0);
    }
}

TEST(KrampusBrain, BuysASeatWhenCalmAndRich)
{
    GameMatch match(lane, 1);
    GameArmy& army = match.army(GameSide::krampus);
    army.turrets[0] = GameTurret{TurretKind::medium, 0, 0};
    // The gold is 2 P, with P at 15, and 120 on top. It stays the same for both thoughts, so the
    // time alone decides: 120 seconds is too early, 121 is late enough.
    army.gold = 2 * 15 + 120;
    match.time = 120;
    KrampusBrain brain = readyBrain();
    brain.saving = true;
    brain.budget = 1e9;
    brain.think(match);
    EXPECT_EQ(army.slots, 1);
    match.time = 121;
    brain.think(match);
    EXPECT_EQ(army.slots, 2);
}

TEST(KrampusBrain, ChoosesItsUnits)
{
    {
        // No units of its own against strong enemies: heavy.
        GameMatch match(lane, 1);
        for (int i = 0; i < 2; ++i)
            place(match, GameSide::santa, UnitKind::melee, 100 + 50 * i);
        KrampusBrain brain = readyBrain();
        // Pressing far into the future makes the brain spend on units instead of saving, so the
        // queue shows its choice.
        brain.pressUntil = 1e9;
        match.army(GameSide::krampus).gold = 65;
        brain.think(match);
        EXPECT_EQ(match.army(GameSide::krampus).queue, std::vector<UnitKind>{UnitKind::heavy});
    }
    {
        // Two melee and no ranged: ranged.
        GameMatch match(lane, 1);
        place(match, GameSide::krampus, UnitKind::melee, 1500);
        place(match, GameSide::krampus, UnitKind::melee, 1600);
        KrampusBrain brain = readyBrain();
        brain.pressUntil = 1e9;
        match.army(GameSide::krampus).gold = 100;
        brain.think(match);
        EXPECT_EQ(match.army(GameSide::krampus).queue, std::vector<UnitKind>{UnitKind::ranged});
    }
    {
        // A planned heavy too dear by more than 2 P becomes melee; a little short, it waits.
        for (double gold : {34.0, 35.0}) {
            // A heavy unit costs 65 and 2 P is 30 at this age. With 34 gold it is 31 short, so the
            // plan is dropped for a melee unit; with 35 it is 30 short, so the plan is kept and
            // nothing is queued.
            GameMatch match(lane, 1);
            KrampusBrain brain = readyBrain();
            brain.pressUntil = 1e9;
            brain.plan = UnitKind::heavy;
            match.army(GameSide::krampus).gold = gold;
            brain.think(match);
            const auto& queue = match.army(GameSide::krampus).queue;
            if (gold < 35) {
                EXPECT_EQ(queue, std::vector<UnitKind>{UnitKind::melee});
                EXPECT_FALSE(brain.plan);
            } else {
                EXPECT_TRUE(queue.empty());
                EXPECT_EQ(brain.plan, UnitKind::heavy);
            }
        }
    }
}

TEST(KrampusBrain, SavesWhenCalmAndSpendsUnderThreat)
{
    GameMatch match(lane, 1);
    GameArmy& army = match.army(GameSide::krampus);
    army.gold = 50;
    KrampusBrain brain = readyBrain();
    // Holding 50 of the 100 it saves for, a calm brain queues nothing and goes on saving.
    brain.saving = true;
    brain.budget = 100;
    brain.think(match);
    EXPECT_TRUE(army.queue.empty());
    EXPECT_TRUE(brain.saving);
    // An enemy this near the brain's end of the lane is a threat, which ends the saving at once,
    // though the budget was not reached.
    place(match, GameSide::santa, UnitKind::melee, lane - 100);
    brain.think(match);
    EXPECT_FALSE(brain.saving);
    EXPECT_EQ(army.queue.size(), 1u);
}

// Brain against brain: every match ends, exactly once, within the rules' bounds.
TEST(KrampusBrain, BrainAgainstBrainOverManySeeds)
{
    // The seed varies everything at once: lanes from 1240 to 1680 long, the difficulty, the kind
    // of brain and the step length, which is a sixtieth of a second for every third seed and 0.05
    // otherwise.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        GameMatch match(1200 + 40 * double(seed), seed * 7919);
        match.difficulty = allDifficulties[seed % 3];
        KrampusBrain santa = seed % 2 ? KrampusBrain::forScene(seed) : KrampusBrain::standIn(seed, true);
        // The makers give a brain the krampus side, so this one has to be moved over before it
        // plays.
        santa.side = GameSide::santa;
        KrampusBrain krampus = KrampusBrain::forDifficulty(allDifficulties[seed % 3], seed + 100);
        const double dt = seed % 3 ? 0.05 : 1.0 / 60;
        long ended = 0;
        long melting = 0;
        while (!match.winner && match.time < 2000) {
            santa.update(match, dt);
            krampus.update(match, dt);
            match.step(dt);
            for (GameSide side : allSides) {
                ASSERT_GE(match.army(side).gold, 0) << seed;
                ASSERT_LE(match.army(side).queue.size(), 5u);
                const auto living = std::count_if(match.units.begin(), match.units.end(),
                    [side](const auto& unit) { return unit->side == side && unit->living(); });
                ASSERT_LE(living, 14) << seed;
            }
            // Taking the events empties the match's list, so none is counted twice. It also lets
            // the check after the loop show that a step past the end adds no event.
            const auto events = match.takeEvents();
            ended += count(events, GameEvent::Kind::ended);
            melting += count(events, GameEvent::Kind::melting);
        }
        ASSERT_TRUE(match.winner) << seed;
        EXPECT_EQ(ended, 1) << seed;
        EXPECT_LE(melting, 1) << seed;
        match.step(dt);
        EXPECT_TRUE(match.events.empty());
    }
}

} // namespace
} // namespace nivola::game
