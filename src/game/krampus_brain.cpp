/*
 * Plays one side of a match by spending its gold and xp through the match's own calls. Update
 * counts a random pause down and then runs one round of think, which evolves, fires the special,
 * tends turrets and lastly buys or saves for units. Plans, savings and the evolve time are kept
 * between rounds, so a decision can wait for gold. All chance comes from the seeded generator, so
 * adding or reordering draws changes how a given seed plays.
 */
#include "game/krampus_brain.h"

#include "game/layer.h"

#include <cmath>

namespace nivola::game {

namespace {

constexpr double threatShare = 0.35; // of the lane, from its igloo
constexpr double crowdRadius = 160;

// The sum over a side's units of hp × damage / cooldown.
double strength(const GameMatch& match, GameSide side)
{
    double sum = 0;
    for (const auto& unit : match.units) {
        if (unit->side == side)
            sum += unit->hp * unit->stats.damage / unit->stats.cooldown;
    }
    return sum;
}

double price(UnitKind kind, int age)
{
    return UnitStats::lookup(kind, age).cost;
}

} // namespace

KrampusBrain::KrampusBrain(std::uint64_t seed, bool easyTemperament, bool wandering, Pause pauseRange)
    : random(seed)
    , pause(pauseRange)
    , easy(easyTemperament)
    , wanders(wandering)
{
}

KrampusBrain KrampusBrain::forScene(std::uint64_t seed)
{
    return KrampusBrain(seed, false, false, {0.8, 1.5});
}

KrampusBrain KrampusBrain::forDifficulty(GameDifficulty difficulty, std::uint64_t seed)
{
    // Only normal gets the easy temperament and the longer pauses.
    const bool easy = difficulty == GameDifficulty::normal;
    return KrampusBrain(seed, easy, false, easy ? Pause{1.6, 3.0} : Pause{0.8, 1.5});
}

KrampusBrain KrampusBrain::standIn(std::uint64_t seed, bool easy)
{
    return KrampusBrain(seed, easy, true, {0.9, 2.4});
}

void KrampusBrain::update(GameMatch& match, double dt)
{
    if (match.winner)
        return;
    wait -= dt;
    if (wait > 0)
        return;
    // The pause starts afresh and drops any overshoot, so even a long dt brings at most one round
    // of thinking.
    wait = random.between(pause.lower, pause.upper);
    // A wandering brain now and then adds an absence: a pause of 2 can grow to between 4 and 8.
    if (wanders && random.chance(0.06))
        wait += random.between(2, 6);
    think(match);
}

void KrampusBrain::think(GameMatch& match)
{
    GameArmy& army = match.army(side);
    const GameArmy& enemyArmy = match.army(otherSide(side));
    const double igloo = side == GameSide::santa ? 0 : match.length;

    bool threatened = false;
    for (const auto& unit : match.units) {
        // On a lane 1000 long, an enemy closer than 350 to the igloo is a threat.
        if (unit->side != side && std::abs(unit->x - igloo) < threatShare * match.length) {
            threatened = true;
            break;
        }
    }

    if (army.age < lastAge && army.xp >= xpThreshold(army.age + 1)) {
        // The delay is drawn once, when the xp first suffices, and kept over later rounds;
        // resetting it after evolving lets the next age draw its own.
        if (!evolveAt)
            evolveAt = match.time + (easy ? random.between(10, 25) : random.between(3, 9));
        if (match.time >= *evolveAt) {
            match.evolve(side);
            // Zero never lies ahead of the match time, so the easy temperament gets no pressing
            // phase.
            pressUntil = easy ? 0 : match.time + 60;
            evolveAt.reset();
            plan.reset();
        }
    }
    // Taken after the evolve step, so that the budgets below follow the army's present age.
    const double p = price(UnitKind::melee, army.age);

    if (army.specialWait <= 0) {
        const int crowd = easy ? 5 : 3;
        for (const auto& e : match.units) {
            if (e->side == side)
                continue;
            int count = 0;
            for (const auto& other : match.units) {
                if (other->side != side && std::abs(other->x - e->x) < crowdRadius)
                    ++count;
            }
            // The count includes the unit at the centre, so a crowd is at least 4 enemies, or 6
            // when easy.
            if (count > crowd) {
                match.special(side);
                break;
            }
        }
    }

    tendTurrets(match, army, threatened, p);

    const double own = strength(match, side);
    const double theirs = strength(match, otherSide(side));
    // While pressing, ahead in age or clearly stronger, it drops any saving and buys at once.
    // Against an empty enemy lane, any strength of its own is enough.
    if (pressUntil > match.time || enemyArmy.age < army.age || own > 1.5 * theirs) {
        saving = false;
        if (army.queue.size() < GameArmy::queueLimit)
            chooseUnit(match, army, threatened, p);
        return;
    }
    int onLane = 0;
    for (const auto& unit : match.units) {
        if (unit->side == side)
            ++onLane;
    }
    if (!saving && !threatened && army.queue.empty() && onLane <= 2 && random.chance(0.35)) {
        saving = true;
        budget = random.between(4, 7) * p;
    }
    if (!saving && !threatened && match.time > 150 && army.slots <= 3 && !army.freeSlot() && random.chance(0.08)) {
        saving = true;
        // The same sum tendTurrets wants before it buys a slot, with two melee prices left for
        // units.
        budget = 2 * p + slotCost(army.slots, army.age);
    }
    if (saving) {
        // A threat ends the saving early, whatever the gold.
        if (!threatened && army.gold < budget)
            return;
        saving = false;
    }
    if (army.gold > 4 * p) {
        if (army.queue.size() < GameArmy::queueLimit)
            chooseUnit(match, army, threatened, p);
    } else if (army.queue.size() < 3) {
        chooseUnit(match, army, threatened, p);
    }
}

void KrampusBrain::chooseUnit(GameMatch& match, GameArmy& army, bool threatened, double p)
{
    UnitKind kind = plan ? *plan : pickKind(match, army, threatened);
    // A kind more than two melee prices out of reach gives way to melee. With p 10 and a heavy at
    // 50, 25 gold buys a melee, while 35 gold keeps the heavy planned for a later round.
    if (price(kind, army.age) - army.gold > 2 * p)
        kind = UnitKind::melee;
    if (army.gold >= price(kind, army.age)) {
        match.spawn(kind, side);
        plan.reset();
    } else {
        plan = kind;
    }
}

void KrampusBrain::tendTurrets(GameMatch& match, GameArmy& army, bool threatened, double p)
{
    const double mediumPrice = turretStats(TurretKind::medium, army.age).cost;
    if (!army.freeSlot()) {
        // Only the first outdated turret is considered in a round. It must be sold before the
        // build, since no slot is free.
        for (int slot = 0; slot < 4; ++slot) {
            const auto& seat = army.turrets[std::size_t(slot)];
            if (!seat || seat->age >= army.age)
                continue;
            const int refund = turretStats(seat->kind, seat->age).cost / 2;
            // Half the old price counts towards the new turret, and two melee prices must remain:
            // with p 10, a medium at 100 and a refund of 37, it takes 83 gold.
            if (army.gold + refund >= 2 * p + mediumPrice) {
                match.sellTurret(slot, side);
                match.buildTurret(TurretKind::medium, side);
                return;
            }
            break;
        }
        if (army.slots <= 3 && match.time > 120 && !threatened && army.gold >= 2 * p + slotCost(army.slots, army.age))
            match.buySlot(side);
        return;
    }
    TurretKind kind = TurretKind::medium;
    if (threatened) {
        kind = army.gold >= mediumPrice ? TurretKind::medium : TurretKind::light;
    } else {
        // A medium turret of the present age comes first; once one stands, the next is heavy.
        for (const auto& seat : army.turrets) {
            if (seat && seat->kind == TurretKind::medium && seat->age == army.age)
                kind = TurretKind::heavy;
        }
    }
    if (army.gold >= turretStats(kind, army.age).cost && (threatened || match.time > 40))
        match.buildTurret(kind, side);
}

UnitKind KrampusBrain::pickKind(const GameMatch& match, const GameArmy& army, bool threatened) const
{
    if (1.4 * strength(match, side) < strength(match, otherSide(side)) && army.gold >= price(UnitKind::heavy, army.age))
        return UnitKind::heavy;
    // The kind with the lowest count for its weight wins, and ties keep the earlier one. Counts of
    // 3, 1 and 0 give 1, 0.5 and 0, so heavy is picked; with no units at all it is melee.
    const std::array<double, 3> weights{3, 2, threatened ? 0.6 : 1.0};
    std::array<double, 3> counts{0, 0, 0};
    for (const auto& unit : match.units) {
        if (unit->side == side)
            counts[std::size_t(unit->kind)] += 1;
    }
    // Queued units count too, or several orders in a row would all pick the same kind.
    for (UnitKind kind : army.queue)
        counts[std::size_t(kind)] += 1;
    UnitKind current = UnitKind::melee;
    for (UnitKind kind : {UnitKind::ranged, UnitKind::heavy}) {
        const auto c = std::size_t(current);
        const auto k = std::size_t(kind);
        if (counts[c] / weights[c] > counts[k] / weights[k])
            current = kind;
    }
    return current;
}

} // namespace nivola::game
