/*
 * Holds the numbers of the game's tables and the behaviour of its random generator to fixed
 * values. Prices, hp, damage and income are looked up by kind and age and compared with literals
 * here, so a change to a tested number has to be made in both places. The generator is checked for
 * its exact sequence, since equal seeds have to give equal draws.
 */
#include "game/game_rules.h"

#include "game/layer.h"

#include <gtest/gtest.h>

namespace nivola::game {
namespace {

TEST(GameRules, PricesFollowTheAgeTable)
{
    // Rows are picked by the numeric value of UnitKind, so they have to keep its order. Each age
    // multiplies the first column by one factor: for age 1 it is 2.6, giving 39, 65 and 169.
    const std::array<std::array<int, 5>, 3> units{{
        {15, 39, 93, 225, 540},
        {25, 65, 155, 375, 900},
        {65, 169, 403, 975, 2340},
    }};
    for (UnitKind kind : allUnitKinds) {
        for (int age = 0; age <= lastAge; ++age)
            EXPECT_EQ(UnitStats::lookup(kind, age).cost, units[std::size_t(kind)][std::size_t(age)])
                << int(kind) << " " << age;
    }
    EXPECT_EQ(turretStats(TurretKind::light, 0).cost, 60);
    EXPECT_EQ(turretStats(TurretKind::medium, 0).cost, 120);
    EXPECT_EQ(turretStats(TurretKind::heavy, 0).cost, 300);
    EXPECT_EQ(slotCost(0, 2), 0);
    EXPECT_EQ(slotCost(1, 0), 120);
    EXPECT_EQ(slotCost(2, 0), 300);
    EXPECT_EQ(slotCost(3, 0), 600);
    // A seat past the last price costs the same as seat 3.
    EXPECT_EQ(slotCost(5, 0), 600);
    // 120 * 2.6, the same factor as for units of age 1.
    EXPECT_EQ(slotCost(1, 1), 312);
}

TEST(GameRules, StatsOfAUnitAndATurret)
{
    const UnitStats heavy = UnitStats::lookup(UnitKind::heavy, 2);
    EXPECT_EQ(heavy.cost, 403);
    EXPECT_EQ(heavy.hp, 600);
    EXPECT_EQ(heavy.damage, 120);
    EXPECT_EQ(heavy.punch, 120);
    EXPECT_EQ(heavy.cooldown, 1.4);
    EXPECT_EQ(heavy.range, 8);
    EXPECT_EQ(heavy.speed, 48);
    EXPECT_EQ(heavy.train, 2.6);
    EXPECT_EQ(heavy.windup, 0.35);
    EXPECT_EQ(heavy.width, 88);
    EXPECT_EQ(heavy.height, 80);

    const UnitStats ranged = UnitStats::lookup(UnitKind::ranged, 4);
    EXPECT_EQ(ranged.hp, 640);
    EXPECT_EQ(ranged.damage, 128);
    EXPECT_EQ(ranged.punch, 160);
    EXPECT_EQ(ranged.range, 150);

    const TurretStats turret = turretStats(TurretKind::heavy, 3);
    EXPECT_EQ(turret.cost, 4500);
    EXPECT_DOUBLE_EQ(turret.damage, 370);
    EXPECT_EQ(turret.cooldown, 2.0);
    EXPECT_EQ(turret.range, 400);
    EXPECT_EQ(turret.minRange, 100);
}

TEST(GameRules, AgeColumns)
{
    const std::array<int, 5> xp{0, 2800, 9800, 30000, 80000};
    const std::array<double, 5> igloo{500, 1000, 1500, 2000, 2500};
    const std::array<double, 5> income{2, 3, 5, 9, 18};
    const std::array<double, 5> drop{200, 400, 800, 1600, 3200};
    for (int age = 0; age <= lastAge; ++age) {
        const auto i = std::size_t(age);
        EXPECT_EQ(xpThreshold(age), xp[i]);
        EXPECT_EQ(iglooHP(age), igloo[i]);
        EXPECT_EQ(goldIncome(age), income[i]);
        EXPECT_EQ(dropDamage(age), drop[i]);
    }
    EXPECT_EQ(difficultyFactor(GameDifficulty::normal), 0.85);
    EXPECT_EQ(difficultyFactor(GameDifficulty::harder), 1.0);
    EXPECT_EQ(difficultyFactor(GameDifficulty::impossible), 1.2);
    EXPECT_EQ(roundHalfAway(2.5), 3);
    // Rounding with floor(x + 0.5) would give -2 here.
    EXPECT_EQ(roundHalfAway(-2.5), -3);
}

TEST(GameRandom, IsSplitMix64SeededPastTheConstant)
{
    GameRandom random(0);
    EXPECT_EQ(random.state, 0x9E3779B97F4A7C15ULL);
    // The seed has already moved on by one step, so this is what a plain SplitMix64 started at 0
    // gives second.
    EXPECT_EQ(random.next(), 0x6e789e6aa1b965f4ULL);

    GameRandom one(0);
    one.next();
    const std::uint64_t before = one.state;
    // A draw is used up even though 0 is the only possible answer.
    EXPECT_EQ(one.below(1), 0u);
    EXPECT_EQ(one.state, before + GameRandom::golden); // exactly one draw

    GameRandom a(42);
    GameRandom b(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.next(), b.next());
}

TEST(GameRandom, DrawsStayInTheirRanges)
{
    GameRandom random(7);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_LT(random.below(3), 3u);
        const double x = random.between(6, 12);
        EXPECT_GE(x, 6);
        EXPECT_LE(x, 12);
    }
    EXPECT_FALSE(random.chance(0));
    EXPECT_TRUE(random.chance(1.0000001));
    EXPECT_EQ(random.between(3, 3), 3);
}

} // namespace
} // namespace nivola::game
