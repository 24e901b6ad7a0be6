#pragma once

#include "game/layer.h"

#include <array>
#include <cstdint>

namespace nivola::game {

// Every number of the lane battle's rules. Pure functions of their arguments; the match, the
// computer opponent and the display read them here and keep no copies.

enum class GameSide { santa, krampus };
enum class UnitKind { melee, ranged, heavy };
enum class TurretKind { light, medium, heavy };
enum class GameDifficulty { normal, harder, impossible };

inline constexpr std::array allSides{GameSide::santa, GameSide::krampus};
inline constexpr std::array allUnitKinds{UnitKind::melee, UnitKind::ranged, UnitKind::heavy};
inline constexpr std::array allTurretKinds{TurretKind::light, TurretKind::medium, TurretKind::heavy};
inline constexpr std::array allDifficulties{GameDifficulty::normal, GameDifficulty::harder, GameDifficulty::impossible};

constexpr int lastAge = 4;

constexpr GameSide otherSide(GameSide side)
{
    return side == GameSide::santa ? GameSide::krampus : GameSide::santa;
}

// Half away from zero, as every price and reward is rounded.
double roundHalfAway(double value);

// The per-age table.
double costFactor(int age);
double turretDamageFactor(int age);
int xpThreshold(int age); // xp needed to reach the age
double iglooHP(int age);
double goldIncome(int age); // per second
double dropDamage(int age);

struct UnitStats {
    int cost = 0;
    double hp = 0;
    double damage = 0; // of a shot; also the unit's weight in the computer's strength estimate
    double punch = 0; // of a hand blow
    double cooldown = 0; // s between the starts of two blows
    double range = 0; // pt, body edge to body edge
    double speed = 0; // pt/s
    double train = 0; // s
    double windup = 0; // s from beginning a blow to its landing
    double width = 0; // pt
    double height = 0; // pt

    static UnitStats lookup(UnitKind kind, int age);
};

struct TurretStats {
    int cost = 0;
    double damage = 0;
    double cooldown = 0;
    double range = 0; // farthest distance from its own igloo at which it aims
    double minRange = 0; // nearest such distance
};

TurretStats turretStats(TurretKind kind, int age);

// The price of the next turret seat with `slots` seats already bought.
int slotCost(int slots, int age);

// The strength of a new krampus unit (and its health's multiplier).
double difficultyFactor(GameDifficulty difficulty);

// SplitMix64, so a match replays the same from its seed on every computer.
class GameRandom {
public:
    static constexpr std::uint64_t golden = 0x9E3779B97F4A7C15ULL;

    explicit GameRandom(std::uint64_t seed)
        : state(seed + golden)
    {
    }

    // 8 bytes of the system's random source.
    static std::uint64_t systemSeed();

    std::uint64_t next();
    // 0 … n−1, n ≥ 1, without bias.
    std::uint64_t below(std::uint64_t n);
    // lo … hi, both included.
    double between(double lo, double hi);
    bool chance(double p);

    std::uint64_t state;
};

} // namespace nivola::game
