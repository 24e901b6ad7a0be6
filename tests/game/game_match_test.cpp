/*
 * Tests the rules of a match directly on its data: gold, xp, waiting times and ages are set by
 * hand, an order is given, and the armies, the lists of units, shots and drops and the events are
 * read back. Orders answer with a bool, and a refused one is expected to cost nothing. Events pile
 * up in the match until takeEvents hands them over and empties the list, so a test takes them once
 * and counts in its own copy.
 */
#include "game/game_match.h"

#include "game/layer.h"
#include "game_positions.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace nivola::game {
namespace {

TEST(GameMatch, ANewMatch)
{
    GameMatch match(1200, 1);
    for (GameSide side : allSides) {
        const GameArmy& army = match.army(side);
        EXPECT_EQ(army.side, side);
        EXPECT_EQ(army.gold, 175);
        EXPECT_EQ(army.xp, 0);
        EXPECT_EQ(army.age, 0);
        EXPECT_EQ(army.hp, 500);
        EXPECT_EQ(army.maxHP, 500);
        EXPECT_EQ(army.slots, 1);
        EXPECT_EQ(army.specialWait, 60);
        EXPECT_EQ(army.freeSlot(), 0);
    }
    EXPECT_EQ(match.difficulty, GameDifficulty::harder);
    EXPECT_TRUE(match.units.empty());
    EXPECT_EQ(match.random.state, 1 + GameRandom::golden);
}

TEST(GameMatch, SpawnQueuesUpToFive)
{
    GameMatch match(1200, 1);
    GameArmy& santa = match.army(GameSide::santa);
    santa.gold = 1000;
    EXPECT_TRUE(match.spawn(UnitKind::ranged, GameSide::santa));
    EXPECT_EQ(santa.training, 1.5);
    EXPECT_EQ(santa.gold, 975);
    // Set by hand below the 1.5 so that a restart of the training by a later order would show.
    santa.training = 0.4;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(match.spawn(UnitKind::heavy, GameSide::santa));
    EXPECT_EQ(santa.training, 0.4); // a busy queue keeps its training
    EXPECT_TRUE(match.spawn(UnitKind::melee, GameSide::santa));
    EXPECT_EQ(santa.queue.size(), 5u);
    // One ranged, three heavy and one melee fill the five places; the sixth order is refused and
    // costs nothing, which the gold below confirms: 1000 - 25 - 195 - 15 = 765.
    EXPECT_FALSE(match.spawn(UnitKind::melee, GameSide::santa));
    EXPECT_EQ(santa.gold, 1000 - 25 - 3 * 65 - 15);

    GameMatch poor(1200, 1);
    poor.army(GameSide::krampus).gold = 14.99;
    EXPECT_FALSE(poor.spawn(UnitKind::melee, GameSide::krampus));
    EXPECT_TRUE(poor.events.empty());
}

TEST(GameMatch, TurretSeats)
{
    GameMatch match(1200, 1);
    GameArmy& santa = match.army(GameSide::santa);
    santa.gold = 2000;
    EXPECT_TRUE(match.buildTurret(TurretKind::light, GameSide::santa));
    EXPECT_EQ(santa.gold, 1940);
    EXPECT_FALSE(match.buildTurret(TurretKind::light, GameSide::santa)); // seats 1-3 not bought
    EXPECT_TRUE(match.buySlot(GameSide::santa));
    EXPECT_TRUE(match.buySlot(GameSide::santa));
    EXPECT_TRUE(match.buySlot(GameSide::santa));
    EXPECT_EQ(santa.gold, 1940 - 120 - 300 - 600);
    EXPECT_FALSE(match.buySlot(GameSide::santa));
    // The lowest free seat is taken, so this one lands in seat 1 and 920 - 300 = 620 gold is left.
    EXPECT_TRUE(match.buildTurret(TurretKind::heavy, GameSide::santa));
    EXPECT_EQ(santa.turrets[1]->kind, TurretKind::heavy);
    EXPECT_EQ(santa.turrets[1]->cooldown, 0.5);

    // A turret's own age sets its refund; odd prices lose their half.
    santa.age = 1;
    EXPECT_TRUE(match.sellTurret(0, GameSide::santa));
    EXPECT_EQ(santa.gold, 920 - 300 + 30);
    // Put in place directly, which makes no turretBuilt event; that is why two are built but three
    // sold below. Its age 1 price is 780, so half of it returns 390, where the age 0 price of 300
    // would return 150.
    santa.turrets[2] = GameTurret{TurretKind::heavy, 1, 0};
    const double before = santa.gold;
    EXPECT_TRUE(match.sellTurret(2, GameSide::santa));
    EXPECT_EQ(santa.gold, before + 390);
    santa.turrets[3] = GameTurret{TurretKind::light, 2, 0}; // 372
    EXPECT_TRUE(match.sellTurret(3, GameSide::santa));
    EXPECT_EQ(santa.gold, before + 390 + 186);
    EXPECT_FALSE(match.sellTurret(3, GameSide::santa));
    EXPECT_FALSE(match.sellTurret(4, GameSide::santa));
    EXPECT_FALSE(match.sellTurret(-1, GameSide::santa));

    const auto events = match.takeEvents();
    EXPECT_EQ(count(events, GameEvent::Kind::turretBuilt), 2);
    EXPECT_EQ(count(events, GameEvent::Kind::slotBought), 3);
    EXPECT_EQ(count(events, GameEvent::Kind::turretSold), 3);
    EXPECT_EQ(first(events, GameEvent::Kind::turretSold)->value, 0);
    EXPECT_TRUE(match.events.empty());
}

TEST(GameMatch, EvolveHealsBeforeTheMeltingAndAddsTheIncreaseAfter)
{
    struct Case {
        double time;
        double hp;
        double expectedHP;
    };
    // At time 100 the hp is filled up to the new maximum of 1000. At 720 and at 800 only the
    // increase of 1000 - 500 is added: 300 becomes 800 and 0.5 becomes 500.5.
    for (const Case& c : {Case{100, 300, 1000}, Case{720, 300, 800}, Case{800, 0.5, 500.5}}) {
        GameMatch match(1200, 1);
        GameArmy& army = match.army(GameSide::krampus);
        match.time = c.time;
        army.hp = c.hp;
        army.xp = 2799.9;
        EXPECT_FALSE(match.evolve(GameSide::krampus));
        army.xp = 2800;
        EXPECT_TRUE(match.evolve(GameSide::krampus));
        EXPECT_EQ(army.age, 1);
        EXPECT_EQ(army.hp, c.expectedHP);
        EXPECT_EQ(army.maxHP, 1000);
        EXPECT_EQ(army.xp, 2800); // not spent
    }
    GameMatch top(1200, 1);
    top.army(GameSide::santa).age = 4;
    top.army(GameSide::santa).xp = 1e9;
    EXPECT_FALSE(top.evolve(GameSide::santa));
}

TEST(GameMatch, SpecialAddsTwentyTwoDrops)
{
    GameMatch match(1200, 1);
    // The counter is raised before each use, so after 10 the drops are numbered 11 to 32.
    match.nextID = 10;
    EXPECT_FALSE(match.special(GameSide::santa));
    match.army(GameSide::santa).specialWait = 0;
    match.army(GameSide::santa).age = 2;
    EXPECT_TRUE(match.special(GameSide::santa));
    ASSERT_EQ(match.drops.size(), 22u);
    for (std::size_t i = 0; i < 22; ++i) {
        EXPECT_EQ(match.drops[i].id, 11 + int(i));
        // The drops start 0.22 apart, the last at 0.01 + 21 * 0.22 = 4.63.
        EXPECT_NEAR(match.drops[i].delay, 0.01 + 0.22 * double(i), 1e-12);
        EXPECT_EQ(match.drops[i].fall, 0.55);
        EXPECT_EQ(match.drops[i].age, 2);
    }
    EXPECT_NEAR(match.drops.back().delay, 4.63, 1e-12);
    EXPECT_EQ(match.army(GameSide::santa).specialWait, 60);
    EXPECT_FALSE(match.special(GameSide::santa));
}

TEST(GameMatch, NothingOnceDecided)
{
    GameMatch match(1200, 1);
    // Both armies have gold, xp and a finished wait, so the refusals below can't be blamed on a
    // lack of them.
    for (GameArmy& army : match.armies) {
        army.gold = 10000;
        army.xp = 1e6;
        army.specialWait = 0;
    }
    // Built before the end, so that the later sale has a turret in seat 0 and is still refused.
    match.buildTurret(TurretKind::light, GameSide::santa);
    match.end(GameSide::krampus);
    match.end(GameSide::santa);
    EXPECT_EQ(match.winner, GameSide::krampus);
    const auto events = match.takeEvents();
    EXPECT_EQ(count(events, GameEvent::Kind::ended), 1);
    EXPECT_EQ(first(events, GameEvent::Kind::ended)->side, GameSide::krampus);

    EXPECT_FALSE(match.spawn(UnitKind::melee, GameSide::santa));
    EXPECT_FALSE(match.buildTurret(TurretKind::light, GameSide::krampus));
    EXPECT_FALSE(match.sellTurret(0, GameSide::santa));
    EXPECT_FALSE(match.buySlot(GameSide::santa));
    EXPECT_FALSE(match.evolve(GameSide::santa));
    EXPECT_FALSE(match.special(GameSide::santa));
    const double time = match.time;
    match.step(1);
    EXPECT_EQ(match.time, time);
    EXPECT_TRUE(match.events.empty());
}

// An order is allowed exactly when giving it takes it, as a guest's check before sending relies on.
TEST(GameMatch, AllowsWhatItsOrdersTake)
{
    const std::vector<GameOrder> orders = {{GameOrder::Kind::spawn, UnitKind::heavy},
        {GameOrder::Kind::turret, UnitKind::melee, TurretKind::light}, {GameOrder::Kind::slot},
        {GameOrder::Kind::sell, UnitKind::melee, TurretKind::light, 0}, {GameOrder::Kind::sell, {}, {}, 9},
        {GameOrder::Kind::sell, {}, {}, -1}, {GameOrder::Kind::evolve}, {GameOrder::Kind::special}};
    struct Case {
        const char* name;
        std::function<void(GameArmy&)> dress;
        std::vector<bool> allowed; // in the order of `orders`
    };
    const std::vector<Case> cases = {
        {"broke", [](GameArmy& army) { army.gold = 0; }, {false, false, false, false, false, false, false, false}},
        {"rich, the one seat taken, four queued",
            [](GameArmy& army) {
                // 2800 xp is exactly the first threshold, and four queued units leave one place.
                // The only seat is taken, so a turret is refused while selling seat 0 works.
                army.gold = 100000;
                army.xp = 2800;
                army.specialWait = 0;
                army.turrets[0] = GameTurret{};
                army.queue = {UnitKind::melee, UnitKind::melee, UnitKind::melee, UnitKind::melee};
            },
            {true, false, true, true, false, false, true, true}},
        {"rich, five queued, every seat bought, the last age",
            [](GameArmy& army) {
                // All seats are open but empty, so a turret can be built and none sold. The
                // special is refused because the wait of a new match, 60, is left as it was.
                army.gold = 100000;
                army.xp = 1e6;
                army.age = lastAge;
                army.slots = GameArmy::seats;
                army.queue.assign(GameArmy::queueLimit, UnitKind::melee);
            },
            {false, true, false, false, false, false, false, false}},
        {"gold that is not a number",
            [](GameArmy& army) {
                // Ordering comparisons with NaN are false, so a check must ask whether there is
                // enough, such as gold >= cost; refusing on gold < cost would let the order
                // through.
                army.gold = std::numeric_limits<double>::quiet_NaN();
                army.xp = std::numeric_limits<double>::quiet_NaN();
                army.specialWait = std::numeric_limits<double>::quiet_NaN();
            },
            {false, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < orders.size(); ++i) {
            // Each order gets a match of its own, since an order taken would change gold, queue or
            // seats for the next one.
            GameMatch match(1000, 1);
            c.dress(match.army(GameSide::krampus));
            EXPECT_EQ(match.allows(GameSide::krampus, orders[i]), c.allowed[i]) << c.name << ", order " << i;
            EXPECT_EQ(match.apply(GameSide::krampus, orders[i]), c.allowed[i]) << c.name << ", order " << i;
            match.end(GameSide::santa);
            EXPECT_FALSE(match.allows(GameSide::krampus, orders[i])) << c.name << ", order " << i;
        }
    }
}

TEST(GameMatch, ResizeScalesEveryPosition)
{
    GameMatch match(1200, 1);
    // The returned pointer shares the unit with the match, so the new x shows through it; shots
    // and drops are copied in and have to be read from the match.
    auto unit = place(match, GameSide::santa, UnitKind::melee, 300);
    GameShot shot;
    shot.from = 100;
    shot.to = 700;
    match.shots.push_back(shot);
    GameDrop drop;
    drop.x = 900;
    match.drops.push_back(drop);
    match.resize(600);
    EXPECT_EQ(match.length, 600);
    EXPECT_EQ(unit->x, 150);
    EXPECT_EQ(match.shots[0].from, 50);
    EXPECT_EQ(match.shots[0].to, 350);
    EXPECT_EQ(match.drops[0].x, 450);
    // Scaling by 0 / 600 would put everything at 0, and no later resize could bring the positions
    // back.
    match.resize(0); // a lane of nothing keeps its positions
    EXPECT_EQ(match.length, 600);
}

} // namespace
} // namespace nivola::game
