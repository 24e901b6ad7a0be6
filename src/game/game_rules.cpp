/*
 * Holds the number tables of the rules and the seeded random draws. Lookups pick a row by age or
 * kind and scale base prices and turret damage by the age's factors. The random methods all draw
 * through next, so each call moves the shared state on, and a replay needs the same calls in the
 * same order.
 */
#include "game/game_rules.h"

#include "game/layer.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace nivola::game {

namespace {

struct AgeRow {
    double costFactor;
    double turretDamageFactor;
    int xp;
    double iglooHP;
    double income;
    double drop;
};

// The row index is the age. A further age needs a row here, a column in the fighting table and a
// higher lastAge.
constexpr std::array<AgeRow, 5> ages{{
    {1.0, 1.0, 0, 500, 2, 200},
    {2.6, 1.9, 2800, 1000, 3, 400},
    {6.2, 3.7, 9800, 1500, 5, 800},
    {15.0, 7.4, 30000, 2000, 9, 1600},
    {36.0, 14.8, 80000, 2500, 18, 3200},
}};

// Ages outside the table take the nearest row: -1 reads row 0 and 7 reads row 4.
const AgeRow& ageRow(int age)
{
    return ages[std::size_t(std::clamp(age, 0, lastAge))];
}

struct Fighting {
    double hp;
    double damage;
    double punch;
};

// [kind][age]
constexpr std::array<std::array<Fighting, 5>, 3> fighting{{
    {{{55, 16, 16}, {100, 32, 32}, {200, 80, 80}, {400, 160, 160}, {800, 320, 320}}},
    {{{42, 8, 10}, {80, 16, 20}, {160, 32, 40}, {320, 64, 80}, {640, 128, 160}}},
    {{{160, 40, 40}, {300, 60, 60}, {600, 120, 120}, {1200, 240, 240}, {2400, 480, 480}}},
}};

struct Body {
    double cost;
    double cooldown;
    double range;
    double speed;
    double train;
    double windup;
    double width;
    double height;
};

// Rows follow the order of UnitKind, as in the fighting table; these values hold at any age except
// the cost, which is scaled.
constexpr std::array<Body, 3> bodies{{
    {15, 1.0, 6, 66, 1.2, 0.25, 42, 56},
    {25, 1.0, 150, 60, 1.5, 0.22, 38, 52},
    {65, 1.4, 8, 48, 2.6, 0.35, 88, 80},
}};

struct Turret {
    double cost;
    double damage;
    double cooldown;
    double range;
    double minRange;
};

constexpr std::array<Turret, 3> turrets{{
    {60, 10, 0.5, 180, 0},
    {120, 20, 1.0, 240, 0},
    {300, 50, 2.0, 400, 100},
}};

constexpr std::array<int, 4> seatMultipliers{0, 2, 5, 10};

constexpr double twoTo53 = 9007199254740992.0;
// One more than 2^53, so draws run from 0 to 2^53 with both ends included, and a double holds each
// of them exactly.
constexpr std::uint64_t drawSpan = (std::uint64_t(1) << 53) + 1;

} // namespace

double roundHalfAway(double value)
{
    return std::round(value);
}

double costFactor(int age)
{
    return ageRow(age).costFactor;
}

double turretDamageFactor(int age)
{
    return ageRow(age).turretDamageFactor;
}

int xpThreshold(int age)
{
    return ageRow(age).xp;
}

double iglooHP(int age)
{
    return ageRow(age).iglooHP;
}

double goldIncome(int age)
{
    return ageRow(age).income;
}

double dropDamage(int age)
{
    return ageRow(age).drop;
}

UnitStats UnitStats::lookup(UnitKind kind, int age)
{
    const auto k = std::size_t(kind);
    const Body& body = bodies[k];
    const Fighting& fight = fighting[k][std::size_t(std::clamp(age, 0, lastAge))];
    UnitStats stats;
    // A melee unit at age 1 costs 15 * 2.6 = 39. Rounding matters because a product slightly under
    // 39 would be cut to 38 by the cast.
    stats.cost = int(roundHalfAway(body.cost * costFactor(age)));
    stats.hp = fight.hp;
    stats.damage = fight.damage;
    stats.punch = fight.punch;
    stats.cooldown = body.cooldown;
    stats.range = body.range;
    stats.speed = body.speed;
    stats.train = body.train;
    stats.windup = body.windup;
    stats.width = body.width;
    stats.height = body.height;
    return stats;
}

TurretStats turretStats(TurretKind kind, int age)
{
    const Turret& turret = turrets[std::size_t(kind)];
    return {int(roundHalfAway(turret.cost * costFactor(age))), turret.damage * turretDamageFactor(age), turret.cooldown,
        turret.range, turret.minRange};
}

int slotCost(int slots, int age)
{
    // The base is rounded before the seat multiplier: with 2 seats at age 1, 156 * 5 = 780.
    const int price = int(roundHalfAway(60 * costFactor(age)));
    return price * seatMultipliers[std::size_t(std::clamp(slots, 0, 3))];
}

double difficultyFactor(GameDifficulty difficulty)
{
    switch (difficulty) {
    case GameDifficulty::normal:
        return 0.85;
    case GameDifficulty::harder:
        return 1.0;
    case GameDifficulty::impossible:
        return 1.2;
    }
    return 1.0;
}

std::uint64_t GameRandom::systemSeed()
{
    return QRandomGenerator::system()->generate64();
}

std::uint64_t GameRandom::next()
{
    state += golden;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t GameRandom::below(std::uint64_t n)
{
    __extension__ using Wide = unsigned __int128;
    Wide m = Wide(next()) * n;
    // The high half of the product is the result and the low half shows whether the draw is in the
    // uneven remainder. Draws with a low half under 2^64 mod n are repeated; for n = 3 that is
    // only a low half of 0. The costly division runs only when the low half is under n.
    if (std::uint64_t(m) < n) {
        const std::uint64_t t = (0 - n) % n;
        while (std::uint64_t(m) < t)
            m = Wide(next()) * n;
    }
    return std::uint64_t(m >> 64);
}

double GameRandom::between(double lo, double hi)
{
    const std::uint64_t k = below(drawSpan);
    // Returned directly, since lo + (hi - lo) can round to something other than hi.
    if (k == drawSpan - 1)
        return hi;
    return lo + (hi - lo) * (double(k) / twoTo53);
}

bool GameRandom::chance(double p)
{
    // The draw is made whatever p is, so the sequence advances even for a p of 0, which never
    // succeeds.
    const std::uint64_t k = below(drawSpan);
    return k != drawSpan - 1 && double(k) / twoTo53 < p;
}

} // namespace nivola::game
