#pragma once

#include "game/game_rules.h"
#include "game/layer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace nivola::game {

// What a blow or a shot is aimed at: a unit by id, or a side's igloo.
struct GameTarget {
    enum class Kind { unit, igloo };
    Kind kind = Kind::unit;
    int unitID = 0;
    GameSide side = GameSide::santa;

    static GameTarget unit(int id) { return {Kind::unit, id, GameSide::santa}; }
    static GameTarget igloo(GameSide side) { return {Kind::igloo, 0, side}; }
    bool operator==(const GameTarget&) const = default;
};

struct GameTurret {
    TurretKind kind = TurretKind::light;
    int age = 0; // the army's age when it was built
    double cooldown = 0.5;
};

struct GameArmy {
    static constexpr std::size_t queueLimit = 5;
    static constexpr int seats = 4; // for turrets, bought one by one

    explicit GameArmy(GameSide s);

    // The first bought seat without a turret.
    std::optional<int> freeSlot() const;

    GameSide side;
    double gold = 175;
    double xp = 0;
    int age = 0;
    double hp = 500;
    double maxHP = 500;
    std::array<std::optional<GameTurret>, seats> turrets;
    int slots = 1;
    double specialWait = 60;
    std::vector<UnitKind> queue; // the first is in training
    double training = 0;
};

struct GameUnit {
    enum class State { walking, fighting, queued };

    bool living() const { return hp > 0; }
    double dir() const { return side == GameSide::santa ? 1 : -1; }

    int id = 0;
    GameSide side = GameSide::santa;
    UnitKind kind = UnitKind::melee;
    int age = 0;
    UnitStats stats;
    double strength = 1;
    double x = 0;
    double hp = 0;
    double cooldown = 0.3;
    bool walking = true;
    State state = State::walking;
    double spacing = 6; // kept behind an own unit near the enemy igloo, centre to centre
    std::optional<double> windup;
    std::optional<GameTarget> aim;
    bool clubbing = false; // a ranged unit hitting with its hands
};

struct GameShot {
    int id = 0;
    GameSide side = GameSide::santa;
    int age = 0;
    bool turret = false;
    std::optional<int> slot;
    std::optional<TurretKind> kind;
    double damage = 0;
    double from = 0;
    double height = 0;
    double to = 0; // follows a living target unit
    GameTarget target;
    double duration = 0;
    double time = 0;
};

struct GameDrop {
    int id = 0;
    GameSide side = GameSide::santa;
    int age = 0;
    double x = 0; // chosen when the delay runs out
    double delay = 0;
    double fall = 0;
};

// One thing that happened in a step or through an order. Units are shared, so a reader sees
// their current state; shots and drops are copies taken when the event was recorded.
struct GameEvent {
    enum class Kind {
        spawned,
        windup,
        attacked,
        hurt,
        died,
        shot,
        shotLanded,
        iglooHit,
        turretBuilt,
        turretSold,
        slotBought,
        turretFired,
        evolved,
        special,
        drop,
        dropLanded,
        paid,
        ended,
        melting,
    };

    Kind kind = Kind::melting;
    std::shared_ptr<GameUnit> unit; // spawned, windup, attacked, hurt, died
    bool heavy = false; // hurt
    GameShot shot; // shot, shotLanded
    GameDrop drop; // drop, dropLanded
    GameSide side = GameSide::santa; // iglooHit, turret events, slotBought, evolved, special, paid, ended
    int value = 0; // the slot of turret events; the gold of paid
};

// One order a side gives its army: a button's, or a guest's as the host receives it.
struct GameOrder {
    enum class Kind { spawn, evolve, special, turret, sell, slot };
    Kind kind = Kind::spawn;
    UnitKind unit = UnitKind::melee;
    TurretKind turret = TurretKind::light;
    int seat = 0;
};

// One match of the lane battle: plain data, a handful of orders a side may give and the step
// that lets time pass. What happens is recorded in `events`, which one consumer takes per frame.
class GameMatch {
public:
    static constexpr double meltingTime = 720;
    static constexpr int livingLimit = 14;

    GameMatch(double length, std::uint64_t seed);

    GameArmy& army(GameSide side) { return armies[std::size_t(side)]; }
    const GameArmy& army(GameSide side) const { return armies[std::size_t(side)]; }

    // Whether `side` may give `order` now: never once a winner is set. Every order below checks it,
    // and a guest asks it of its mirrored match before sending, so both judge by the same rule.
    bool allows(GameSide side, const GameOrder& order) const;
    // Gives `order` for `side` as the order of its kind below does; true when it did something.
    bool apply(GameSide side, const GameOrder& order);

    // Orders; true when they did something.
    bool spawn(UnitKind kind, GameSide side);
    bool buildTurret(TurretKind kind, GameSide side);
    bool sellTurret(int slot, GameSide side);
    bool buySlot(GameSide side);
    bool evolve(GameSide side);
    bool special(GameSide side);
    // Decides the match from outside the rules.
    void end(GameSide winnerSide);

    void step(double dt);
    void resize(double newLength);

    // The events since the last take; the list is emptied.
    std::vector<GameEvent> takeEvents();

    std::shared_ptr<GameUnit> unitWithID(int id) const;

    double length;
    std::array<GameArmy, 2> armies{GameArmy(GameSide::santa), GameArmy(GameSide::krampus)};
    std::vector<std::shared_ptr<GameUnit>> units; // in order of birth
    std::vector<GameShot> shots;
    std::vector<GameDrop> drops;
    double time = 0;
    std::optional<GameSide> winner;
    std::vector<GameEvent> events;
    GameDifficulty difficulty = GameDifficulty::harder;
    int nextID = 0;
    GameRandom random;

private:
    void record(GameEvent::Kind kind, GameSide side, int value = 0);
    void record(GameEvent::Kind kind, const std::shared_ptr<GameUnit>& unit, bool heavy = false);
    void decide(GameSide side);

    void melt(double dt);
    void train(GameArmy& army, double dt);
    void act(const std::shared_ptr<GameUnit>& unit, double dt);
    // The nearest living enemy ahead of the unit, or overlapping it, and the gap to it (infinite
    // without one).
    std::pair<const GameUnit*, double> nearestEnemy(const GameUnit& u) const;
    // Whether the unit stands this step, and how: fighting where it meets an enemy or the igloo,
    // queued behind one of its own side.
    std::optional<GameUnit::State> halt(const GameUnit& u, double front, double baseGap) const;
    // A ranged unit out of the fray throws at the nearest enemy in range, else at the igloo in range.
    void throwFromAfar(const std::shared_ptr<GameUnit>& unit, const GameUnit* target, double front, double baseGap);
    void beginAttack(const std::shared_ptr<GameUnit>& unit, GameTarget target);
    void strike(const std::shared_ptr<GameUnit>& unit);
    void hit(GameTarget target, GameSide by, bool heavy, double damage);
    void hurt(const std::shared_ptr<GameUnit>& unit, GameSide by, bool heavy, double damage);
    void fireTurrets(double dt);
    void flyShots(double dt);
    void fallDrops(double dt);
    double dropSpot(GameSide side);
    void sweep();
};

} // namespace nivola::game
