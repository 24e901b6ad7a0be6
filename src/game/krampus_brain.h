#pragma once

#include "game/game_match.h"
#include "game/game_rules.h"
#include "game/layer.h"

#include <optional>

namespace nivola::game {

// The computer opponent: decides at moments a random pause apart, acting only through the
// match's orders as a player's buttons do. Its draws come from a generator of its own, so the
// match's sequence stays the same whoever plays.
class KrampusBrain {
public:
    struct Pause {
        double lower;
        double upper;
    };

    KrampusBrain(std::uint64_t seed, bool easyTemperament, bool wandering, Pause pauseRange);

    // The brain a new game scene plays with.
    static KrampusBrain forScene(std::uint64_t seed);
    // The brain the player picked a difficulty for: `normal` plays the easy temperament.
    static KrampusBrain forDifficulty(GameDifficulty difficulty, std::uint64_t seed);
    // A stand-in for an online opponent: either temperament, and now and then a long pause.
    static KrampusBrain standIn(std::uint64_t seed, bool easy);

    // Once per frame before the match's step.
    void update(GameMatch& match, double dt);
    // One decision.
    void think(GameMatch& match);

    GameSide side = GameSide::krampus;
    GameRandom random;
    double wait = 2.0;
    std::optional<double> evolveAt;
    std::optional<UnitKind> plan;
    bool saving = false;
    double budget = 0;
    double pressUntil = 0;
    Pause pause;
    bool easy;
    bool wanders;

private:
    void tendTurrets(GameMatch& match, GameArmy& army, bool threatened, double p);
    UnitKind pickKind(const GameMatch& match, const GameArmy& army, bool threatened) const;
    void chooseUnit(GameMatch& match, GameArmy& army, bool threatened, double p);
};

} // namespace nivola::game
