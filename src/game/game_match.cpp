/*
 * Simulates a battle between two armies on a lane in plain numbers and reports what happens as
 * events. Orders pass the check in `allows` and then change gold, queue, turrets or age at once,
 * while `step` moves time on for income, training, units, turrets, shots and drops in a fixed
 * order. Blows end in `hit` or `hurt`, which pay the attacker and can settle the match through
 * `decide`. Both sides share one `random` and one `nextID`. Once `winner` is set, orders and steps
 * do nothing; events wait until `takeEvents` empties the list.
 */
#include "game/game_match.h"

#include "game/layer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nivola::game {

namespace {

constexpr int dropsPerSpecial = 22;
constexpr double specialPause = 60;
constexpr double spawnClearance = 12;
// A full igloo lasts 1 / 0.0125 = 80 seconds of melting, less if it was damaged before.
constexpr double meltRate = 0.0125; // of the full igloo per second
constexpr double turretShotHeight = 112;
constexpr double turretShotOffset = 4;
constexpr double turretShotSpeed = 320;
constexpr double unitShotSpeed = 240;
// Seconds. A unit's shot at 240 a second takes this long for any distance up to 84, a turret's at
// 320 for any up to 112.
constexpr double shortestFlight = 0.35;
constexpr double dropReach = 30;
constexpr double nearIgloo = 200; // where units crowd and melee reaches further
constexpr double overlapToFight = 6;

} // namespace

GameArmy::GameArmy(GameSide s)
    : side(s)
{
    queue.reserve(queueLimit);
}

// Looks only at the seats bought so far, lowest first: with `slots` at 2 and seat 0 taken it gives
// 1, and nothing once both are taken.
std::optional<int> GameArmy::freeSlot() const
{
    for (int i = 0; i < slots; ++i) {
        if (!turrets[std::size_t(i)])
            return i;
    }
    return std::nullopt;
}

GameMatch::GameMatch(double laneLength, std::uint64_t seed)
    : length(laneLength)
    , random(seed)
{
}

// The swap leaves `events` empty, so each event is handed out once, in the order it was recorded.
std::vector<GameEvent> GameMatch::takeEvents()
{
    std::vector<GameEvent> taken;
    taken.swap(events);
    return taken;
}

// Dead units are still found until `sweep` removes them, so callers that want to hit one must also
// ask `living()`. Null means the unit has left the list.
std::shared_ptr<GameUnit> GameMatch::unitWithID(int id) const
{
    for (const auto& unit : units) {
        if (unit->id == id)
            return unit;
    }
    return nullptr;
}

void GameMatch::record(GameEvent::Kind kind, GameSide side, int value)
{
    GameEvent event;
    event.kind = kind;
    event.side = side;
    event.value = value;
    events.push_back(std::move(event));
}

// The event shares ownership of the unit, so a unit that `sweep` removes can still be read by
// whoever takes the events.
void GameMatch::record(GameEvent::Kind kind, const std::shared_ptr<GameUnit>& unit, bool heavy)
{
    GameEvent event;
    event.kind = kind;
    event.unit = unit;
    event.heavy = heavy;
    event.side = unit->side;
    events.push_back(std::move(event));
}

// One winner: a later blow in the same step does not flip it.
void GameMatch::decide(GameSide side)
{
    if (winner)
        return;
    winner = side;
    record(GameEvent::Kind::ended, side);
}

// Holds the conditions for every order and changes nothing itself. The methods that carry orders
// out ask it first and then lean on the answer: `buildTurret` unwraps `freeSlot` and `sellTurret`
// reads the seat without a further check.
bool GameMatch::allows(GameSide side, const GameOrder& order) const
{
    if (winner)
        return false;
    const GameArmy& a = army(side);
    switch (order.kind) {
    case GameOrder::Kind::spawn:
        return a.gold >= UnitStats::lookup(order.unit, a.age).cost && a.queue.size() < GameArmy::queueLimit;
    case GameOrder::Kind::turret:
        return a.freeSlot() && a.gold >= turretStats(order.turret, a.age).cost;
    case GameOrder::Kind::sell:
        // The seat need not be a bought one.
        return order.seat >= 0 && order.seat < GameArmy::seats && a.turrets[std::size_t(order.seat)].has_value();
    case GameOrder::Kind::slot:
        return a.slots < GameArmy::seats && a.gold >= slotCost(a.slots, a.age);
    case GameOrder::Kind::evolve:
        return a.age < lastAge && a.xp >= xpThreshold(a.age + 1);
    case GameOrder::Kind::special:
        return a.specialWait <= 0;
    }
    return false;
}

bool GameMatch::apply(GameSide side, const GameOrder& order)
{
    switch (order.kind) {
    case GameOrder::Kind::spawn:
        return spawn(order.unit, side);
    case GameOrder::Kind::turret:
        return buildTurret(order.turret, side);
    case GameOrder::Kind::sell:
        return sellTurret(order.seat, side);
    case GameOrder::Kind::slot:
        return buySlot(side);
    case GameOrder::Kind::evolve:
        return evolve(side);
    case GameOrder::Kind::special:
        return special(side);
    }
    return false;
}

bool GameMatch::spawn(UnitKind kind, GameSide side)
{
    if (!allows(side, {GameOrder::Kind::spawn, kind}))
        return false;
    GameArmy& a = army(side);
    const UnitStats stats = UnitStats::lookup(kind, a.age);
    a.gold -= stats.cost;
    // Only the front of the queue trains. Its clock is set here when nothing was waiting; for
    // those behind it `train` sets the clock when their turn comes.
    if (a.queue.empty())
        a.training = stats.train;
    a.queue.push_back(kind);
    return true;
}

bool GameMatch::buildTurret(TurretKind kind, GameSide side)
{
    if (!allows(side, {GameOrder::Kind::turret, UnitKind::melee, kind}))
        return false;
    GameArmy& a = army(side);
    const int slot = *a.freeSlot();
    a.gold -= turretStats(kind, a.age).cost;
    // The turret keeps the age it was built in. `evolve` leaves it alone, and its refund, range
    // and damage go by that age.
    a.turrets[std::size_t(slot)] = GameTurret{kind, a.age, 0.5};
    record(GameEvent::Kind::turretBuilt, side, slot);
    return true;
}

bool GameMatch::sellTurret(int slot, GameSide side)
{
    if (!allows(side, {GameOrder::Kind::sell, UnitKind::melee, TurretKind::light, slot}))
        return false;
    GameArmy& a = army(side);
    auto& seat = a.turrets[std::size_t(slot)];
    const int refund = turretStats(seat->kind, seat->age).cost / 2; // an odd price loses its half
    a.gold += refund;
    seat.reset();
    record(GameEvent::Kind::turretSold, side, slot);
    return true;
}

bool GameMatch::buySlot(GameSide side)
{
    if (!allows(side, {GameOrder::Kind::slot}))
        return false;
    GameArmy& a = army(side);
    a.gold -= slotCost(a.slots, a.age);
    a.slots += 1;
    record(GameEvent::Kind::slotBought, side);
    return true;
}

bool GameMatch::evolve(GameSide side)
{
    if (!allows(side, {GameOrder::Kind::evolve}))
        return false;
    GameArmy& a = army(side);
    a.age += 1;
    // Before the melting starts, evolving also repairs the igloo in full. After that, an igloo at
    // 300 of 1000 that evolves to 1500 ends at 800, so `maxHP` must keep its old value until `hp`
    // is worked out.
    const double newMax = iglooHP(a.age);
    // While the igloos melt only the increase is added, so evolving cannot undo the melting.
    if (time < meltingTime)
        a.hp = newMax;
    else
        a.hp = a.hp + newMax - a.maxHP;
    a.maxHP = newMax;
    record(GameEvent::Kind::evolved, side);
    return true;
}

bool GameMatch::special(GameSide side)
{
    if (!allows(side, {GameOrder::Kind::special}))
        return false;
    GameArmy& a = army(side);
    a.specialWait = specialPause;
    for (int i = 0; i < dropsPerSpecial; ++i) {
        nextID += 1;
        // The delays run from 0.01 to 4.63 seconds, 0.22 apart. Even the first is above zero,
        // because `fallDrops` picks a spot only for a drop that still has a delay to run down.
        drops.push_back(GameDrop{nextID, side, a.age, 0, 0.01 + 0.22 * i, 0.55});
    }
    record(GameEvent::Kind::special, side);
    return true;
}

void GameMatch::end(GameSide winnerSide)
{
    decide(winnerSide);
}

void GameMatch::resize(double newLength)
{
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // lengths.
    if (!(newLength > 0) || !(length > 0))
        return;
    // Positions keep their share of the lane: a unit at 300 of 600 stands at 400 when the lane
    // grows to 800. Speeds, ranges and widths are not scaled.
    const double factor = newLength / length;
    length = newLength;
    for (auto& unit : units)
        unit->x *= factor;
    for (auto& shot : shots) {
        shot.from *= factor;
        shot.to *= factor;
    }
    for (auto& drop : drops)
        drop.x *= factor;
}

void GameMatch::step(double dt)
{
    if (winner)
        return;
    const double previous = time;
    time += dt;
    if (time >= meltingTime) {
        // Only one step has its start before `meltingTime` and its end at or after it, so the
        // event is recorded once. The side it carries is a filler, as both igloos melt.
        if (previous < meltingTime)
            record(GameEvent::Kind::melting, GameSide::santa);
        melt(dt);
        if (winner)
            return;
    }
    for (GameArmy& a : armies) {
        a.gold += goldIncome(a.age) * dt;
        a.specialWait = std::max(0.0, a.specialWait - dt);
        train(a, dt);
    }
    // Units are only added by training, so the pass walks the list as it stood.
    const std::size_t count = units.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (units[i]->living())
            act(units[i], dt);
    }
    // Units and turrets launch before `flyShots` runs, so a new shot already flies for `dt` in the
    // step that made it. `sweep` must stay last: the passes above walk `units` by index or
    // iterator and skip the dead, and removing one midway would upset them.
    fireTurrets(dt);
    flyShots(dt);
    fallDrops(dt);
    sweep();
}

void GameMatch::melt(double dt)
{
    for (GameArmy& a : armies)
        a.hp = std::max(0.0, a.hp - a.maxHP * meltRate * dt);
    const GameArmy& santa = army(GameSide::santa);
    const GameArmy& krampus = army(GameSide::krampus);
    // When both igloos run out in the same step, the army with more xp wins, and equal xp goes to
    // `santa`.
    if (santa.hp > 0 && krampus.hp > 0)
        return;
    GameSide side;
    if (santa.hp > 0)
        side = GameSide::santa;
    else if (krampus.hp > 0)
        side = GameSide::krampus;
    else
        side = santa.xp < krampus.xp ? GameSide::krampus : GameSide::santa;
    decide(side);
}

// Brings the front of the queue onto the lane once its clock has run out. If the spawn point is
// occupied or the army is at `livingLimit`, the queue stays as it is and `training` stays at or
// below zero, so every later step tries again.
void GameMatch::train(GameArmy& a, double dt)
{
    if (a.queue.empty())
        return;
    a.training -= dt;
    if (a.training > 0)
        return;
    const double spawnPoint = a.side == GameSide::santa ? 0 : length;
    int living = 0;
    for (const auto& unit : units) {
        if (unit->side != a.side || !unit->living())
            continue;
        if (std::abs(unit->x - spawnPoint) < spawnClearance)
            return;
        ++living;
    }
    if (living >= livingLimit)
        return;
    const UnitKind kind = a.queue.front();
    a.queue.erase(a.queue.begin());
    nextID += 1;
    auto unit = std::make_shared<GameUnit>();
    unit->id = nextID;
    unit->side = a.side;
    unit->kind = kind;
    unit->age = a.age;
    // The stats follow the age at the moment of leaving the queue, though the price was taken at
    // the age of the order. A unit ordered just before `evolve` thus comes out in the newer age.
    unit->stats = UnitStats::lookup(kind, a.age);
    // Difficulty acts on `krampus` alone. The factor scales hit points here and the damage of each
    // blow in `strike`.
    unit->strength = a.side == GameSide::santa ? 1.0 : difficultyFactor(difficulty);
    unit->hp = unit->stats.hp * unit->strength;
    unit->x = spawnPoint;
    unit->spacing = random.between(6, 12);
    units.push_back(unit);
    record(GameEvent::Kind::spawned, unit);
    if (!a.queue.empty())
        a.training = UnitStats::lookup(a.queue.front(), a.age).train;
}

// Gives the closest living enemy ahead and the gap between the two edges, or null and infinity
// when there is none. Infinity lets callers compare the gap with a range without testing the
// pointer first.
std::pair<const GameUnit*, double> GameMatch::nearestEnemy(const GameUnit& u) const
{
    const double dir = u.dir();
    const double w = u.stats.width;
    const GameUnit* target = nullptr;
    double front = std::numeric_limits<double>::infinity();
    for (const auto& other : units) {
        if (other->side == u.side || !other->living())
            continue;
        // Multiplying by `dir` makes ahead positive for both sides. Two units 30 wide with centres
        // 24 apart have a gap of 24 - 30 = -6, an overlap just deep enough to fight. At -30 or
        // below the enemy counts as passed and is ignored.
        const double gap = (other->x - u.x) * dir - (other->stats.width + w) / 2;
        if (gap > -w && gap < front) {
            front = gap;
            target = other.get();
        }
    }
    return {target, front};
}

// Tells why a unit must stand still, or nothing when the way is free. Contact with an enemy or the
// enemy's igloo comes before a friend in the way, so a front unit reports fighting rather than
// queued.
std::optional<GameUnit::State> GameMatch::halt(const GameUnit& u, double front, double baseGap) const
{
    if (front <= -overlapToFight || baseGap <= 0)
        return GameUnit::State::fighting;
    const double dir = u.dir();
    const double w = u.stats.width;
    for (const auto& friendUnit : units) {
        const GameUnit& f = *friendUnit;
        if (&f == &u || f.side != u.side || !f.living())
            continue;
        const double ahead = (f.x - u.x) * dir;
        // Near the igloo, friends may bunch up to `spacing`, which is 6 to 12, between centres.
        // Elsewhere they keep their widths apart: for two units 30 wide, a friend blocks while its
        // centre is more than 15 and less than 36 ahead. Closer pairs do not block, so units
        // already piled up can come apart.
        const bool blocked = baseGap < nearIgloo
            ? (ahead > 0 && ahead < u.spacing)
            : (ahead - (f.stats.width + w) / 2 > -w / 2 && ahead - (f.stats.width + w) / 2 < 6);
        if (blocked)
            return GameUnit::State::queued;
    }
    return std::nullopt;
}

// One unit's turn: run down the cooldown, finish a blow under way or begin a new one, then walk or
// stand. `halt` is asked once, before the unit moves, and the branches below share its answer.
void GameMatch::act(const std::shared_ptr<GameUnit>& unit, double dt)
{
    GameUnit& u = *unit;
    const double dir = u.dir();
    const double w = u.stats.width;
    u.cooldown = std::max(0.0, u.cooldown - dt);

    const auto [target, front] = nearestEnemy(u);
    const double enemyEnd = u.side == GameSide::santa ? length : 0;
    const double baseGap = (enemyEnd - u.x) * dir - w / 2;
    const std::optional<GameUnit::State> halted = halt(u, front, baseGap);

    const auto fight = [&u] {
        u.walking = false;
        u.state = GameUnit::State::fighting;
    };
    const auto walk = [&u, dir, dt] {
        u.walking = true;
        u.state = GameUnit::State::walking;
        u.x += dir * u.stats.speed * dt;
    };
    const GameTarget iglooAim = GameTarget::igloo(otherSide(u.side));
    const bool ranged = u.kind == UnitKind::ranged;

    // A blow under way pins hand fighters and clubbing throwers to the spot. A thrower that is not
    // clubbing falls through to the end and keeps walking while it winds up.
    if (u.windup) {
        *u.windup -= dt;
        if (*u.windup <= 0)
            strike(unit);
        if (!ranged || u.clubbing) {
            fight();
            return;
        }
    } else if (ranged) {
        // A thrower stands and fights only when an enemy overlaps it by `overlapToFight`;
        // otherwise it may throw on the move.
        if (target && front <= -overlapToFight) {
            fight();
            if (u.cooldown <= 0)
                beginAttack(unit, GameTarget::unit(target->id));
            return;
        }
        throwFromAfar(unit, target, front, baseGap);
    } else {
        const double reach = baseGap < nearIgloo ? u.stats.range + 24 : u.stats.range;
        // Being in reach is not enough to strike: the unit walks on until `halt` stops it, which
        // closes the ranks. A unit queued behind a friend may strike past it. An enemy in reach is
        // chosen before the igloo.
        if ((target && front <= reach) || baseGap <= reach + 40) {
            if (!halted) {
                walk();
                return;
            }
            fight();
            if (u.cooldown <= 0)
                beginAttack(unit, target && front <= reach ? GameTarget::unit(target->id) : iglooAim);
            return;
        }
    }

    if (halted) {
        u.walking = false;
        u.state = *halted;
    } else {
        walk();
    }
}

// Starts a throw once the cooldown is over, at the nearest enemy in range or else at the igloo. It
// does not touch the walking, which `act` settles afterwards.
void GameMatch::throwFromAfar(
    const std::shared_ptr<GameUnit>& unit, const GameUnit* target, double front, double baseGap)
{
    const GameUnit& u = *unit;
    if (u.cooldown > 0)
        return;
    if (target && front <= u.stats.range)
        beginAttack(unit, GameTarget::unit(target->id));
    else if (baseGap <= u.stats.range)
        beginAttack(unit, GameTarget::igloo(otherSide(u.side)));
}

void GameMatch::beginAttack(const std::shared_ptr<GameUnit>& unit, GameTarget target)
{
    GameUnit& u = *unit;
    // The cooldown runs from the start of the windup, not from the blow, and varies by up to 5
    // percent either way so that equal units drift out of step.
    u.cooldown = u.stats.cooldown * random.between(0.95, 1.05);
    u.windup = u.stats.windup;
    u.aim = target;
    u.clubbing = false;
    // A thrower whose target overlaps it by 2 or more strikes by hand. This is fixed at the start
    // of the windup, so `strike` keeps to it even if the gap changes meanwhile.
    if (u.kind == UnitKind::ranged && target.kind == GameTarget::Kind::unit) {
        if (const auto aimed = unitWithID(target.unitID))
            u.clubbing = std::abs(aimed->x - u.x) - (aimed->stats.width + u.stats.width) / 2 <= -2;
    }
    record(GameEvent::Kind::windup, unit);
}

// Lands the blow that `beginAttack` aimed. If the target has died or slipped out of reach, the
// blow is lost without an event, and the cooldown already spent is not given back.
void GameMatch::strike(const std::shared_ptr<GameUnit>& unit)
{
    GameUnit& u = *unit;
    u.windup.reset();
    if (!u.aim)
        return;
    const GameTarget aim = *u.aim;
    u.aim.reset();
    const bool hand = u.kind != UnitKind::ranged || u.clubbing;
    double landing = 0;
    if (aim.kind == GameTarget::Kind::igloo) {
        landing = aim.side == GameSide::santa ? 0 : length;
    } else {
        const auto aimed = unitWithID(aim.unitID);
        if (!aimed || !aimed->living())
            return;
        landing = aimed->x;
        if (hand) {
            const double w = u.stats.width;
            const double gap = std::abs(aimed->x - u.x) - (aimed->stats.width + w) / 2;
            double allowed = 8;
            if (u.kind != UnitKind::ranged) {
                const double enemyEnd = u.side == GameSide::santa ? length : 0;
                const double reach = (enemyEnd - u.x) * u.dir() < w + nearIgloo ? u.stats.range + 24 : u.stats.range;
                // Ten more than the reach, since the target may move during the windup. With a
                // range of 20 a blow still lands at a gap of 30, or 54 near the igloo.
                allowed = reach + 10;
            }
            if (gap > allowed)
                return;
        }
    }
    record(GameEvent::Kind::attacked, unit);
    // Hand blows land at once with `punch`. A throw does its `damage` only when `flyShots` brings
    // it down.
    if (hand) {
        hit(aim, u.side, u.kind == UnitKind::heavy, u.stats.punch * u.strength);
        return;
    }
    nextID += 1;
    GameShot shot;
    shot.id = nextID;
    shot.side = u.side;
    shot.age = u.age;
    shot.damage = u.stats.damage * u.strength;
    shot.from = u.x;
    shot.height = u.stats.height * 0.7;
    shot.to = landing;
    shot.target = aim;
    shot.duration = std::max(shortestFlight, std::abs(landing - u.x) / unitShotSpeed);
    shots.push_back(shot);
    GameEvent event;
    event.kind = GameEvent::Kind::shot;
    event.shot = shot;
    event.side = shot.side;
    events.push_back(std::move(event));
}

// A blow on an igloo stops at zero and may settle the match for `by`. A blow on a unit that has
// died or gone has no effect, which is how late shots come to nothing.
void GameMatch::hit(GameTarget target, GameSide by, bool heavy, double damage)
{
    if (target.kind == GameTarget::Kind::igloo) {
        GameArmy& a = army(target.side);
        a.hp = std::max(0.0, a.hp - damage);
        record(GameEvent::Kind::iglooHit, target.side);
        if (a.hp <= 0)
            decide(by);
        return;
    }
    const auto aimed = unitWithID(target.unitID);
    if (aimed && aimed->living())
        hurt(aimed, by, heavy, damage);
}

// The unit must be alive when this is called, as the callers check; a second call on a dead one
// would pay its reward again.
void GameMatch::hurt(const std::shared_ptr<GameUnit>& unit, GameSide by, bool heavy, double damage)
{
    GameArmy& a = army(by);
    // Only the hit points really taken count: 30 damage to a unit with 10 left earns 10 xp.
    a.xp += std::min(damage, std::max(unit->hp, 0.0));
    unit->hp -= damage;
    record(GameEvent::Kind::hurt, unit, heavy);
    if (unit->hp > 0)
        return;
    // A kill pays a third more than the unit's price: a cost of 15 brings 20 gold and 40 xp.
    const int reward = int(roundHalfAway(unit->stats.cost * 4.0 / 3.0));
    a.gold += reward;
    a.xp += 2.0 * reward;
    record(GameEvent::Kind::died, unit);
    record(GameEvent::Kind::paid, by, reward);
}

void GameMatch::fireTurrets(double dt)
{
    for (GameArmy& a : armies) {
        const bool santa = a.side == GameSide::santa;
        const double base = santa ? 0 : length;
        for (int slot = 0; slot < 4; ++slot) {
            auto& seat = a.turrets[std::size_t(slot)];
            if (!seat)
                continue;
            // The cooldown goes on falling below zero while nobody is in range, so a waiting
            // turret fires in the first step that offers a target.
            const double c = seat->cooldown - dt;
            seat->cooldown = c;
            if (c > 0)
                continue;
            const TurretStats ts = turretStats(seat->kind, seat->age);
            const GameUnit* target = nullptr;
            double nearest = std::numeric_limits<double>::infinity();
            for (const auto& unit : units) {
                if (unit->side == a.side || !unit->living())
                    continue;
                const double d = std::abs(unit->x - base);
                // Distance is measured from the turret's own end of the lane to the unit's centre.
                // Enemies nearer than `minRange` are passed over, and of those left the nearest is
                // taken.
                if (d >= ts.minRange && d <= ts.range && d < nearest) {
                    nearest = d;
                    target = unit.get();
                }
            }
            if (!target)
                continue;
            record(GameEvent::Kind::turretFired, a.side, slot);
            const double from = santa ? base + turretShotOffset : base - turretShotOffset;
            nextID += 1;
            GameShot shot;
            shot.id = nextID;
            shot.side = a.side;
            shot.age = seat->age;
            shot.turret = true;
            shot.slot = slot;
            shot.kind = seat->kind;
            shot.damage = ts.damage;
            shot.from = from;
            shot.height = turretShotHeight;
            shot.to = target->x;
            shot.target = GameTarget::unit(target->id);
            shot.duration = std::max(shortestFlight, std::abs(target->x - from) / turretShotSpeed);
            shots.push_back(shot);
            GameEvent event;
            event.kind = GameEvent::Kind::shot;
            event.shot = shot;
            event.side = shot.side;
            events.push_back(std::move(event));
            seat->cooldown = ts.cooldown;
        }
    }
}

void GameMatch::flyShots(double dt)
{
    // Landing may hurt units but never launches a shot, so the list is kept in place.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        GameShot shot = shots[i];
        shot.time += dt;
        // The shot follows a living target but keeps its flight time. If the target dies, the shot
        // flies on to where it last stood, and its landing is still reported.
        if (shot.target.kind == GameTarget::Kind::unit) {
            if (const auto aimed = unitWithID(shot.target.unitID); aimed && aimed->living())
                shot.to = aimed->x;
        }
        if (shot.time >= shot.duration) {
            hit(shot.target, shot.side, false, shot.damage);
            GameEvent event;
            event.kind = GameEvent::Kind::shotLanded;
            event.shot = shot;
            event.side = shot.side;
            events.push_back(std::move(event));
        } else {
            // `kept` never runs ahead of `i`, so this overwrites only shots already read, and the
            // order is preserved.
            shots[kept++] = shot;
        }
    }
    shots.resize(kept);
}

void GameMatch::fallDrops(double dt)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < drops.size(); ++i) {
        GameDrop drop = drops[i];
        // A drop first waits out its delay, then gets its spot and is announced, and falls from
        // the next step on. Choosing the spot this late aims it at where enemies stand now, not
        // where they stood when the special was ordered.
        if (drop.delay > 0) {
            drop.delay -= dt;
            if (drop.delay <= 0) {
                drop.x = dropSpot(drop.side);
                GameEvent event;
                event.kind = GameEvent::Kind::drop;
                event.drop = drop;
                event.side = drop.side;
                events.push_back(std::move(event));
            }
            drops[kept++] = drop;
            continue;
        }
        drop.fall -= dt;
        if (drop.fall > 0) {
            drops[kept++] = drop;
            continue;
        }
        // Hurts every living enemy whose centre lies within `dropReach`, using the damage of the
        // age the special was ordered in. `hurt` leaves dead units in the list, so the index stays
        // valid.
        for (std::size_t j = 0; j < units.size(); ++j) {
            const auto& unit = units[j];
            if (unit->side != drop.side && unit->living() && std::abs(unit->x - drop.x) <= dropReach)
                hurt(unit, drop.side, true, dropDamage(drop.age));
        }
        GameEvent event;
        event.kind = GameEvent::Kind::dropLanded;
        event.drop = drop;
        event.side = drop.side;
        events.push_back(std::move(event));
    }
    drops.resize(kept);
}

// Picks where a drop lands. With enemies on the lane, 6 in 10 drops go within 45 of a random one;
// the others land anywhere in the half next to the enemy's igloo.
double GameMatch::dropSpot(GameSide side)
{
    int enemies = 0;
    for (const auto& unit : units) {
        if (unit->side != side && unit->living())
            ++enemies;
    }
    double spot = 0;
    if (enemies > 0 && random.chance(0.6)) {
        auto pick = int(random.below(std::uint64_t(enemies)));
        for (const auto& unit : units) {
            if (unit->side == side || !unit->living())
                continue;
            // Counts down over living enemies only, the same ones counted above: with `pick` at 1
            // the first is skipped and the second chosen.
            if (pick-- == 0) {
                spot = unit->x + random.between(-45, 45);
                break;
            }
        }
    } else if (side == GameSide::santa) {
        spot = random.between(length / 2, length);
    } else {
        spot = random.between(0, length / 2);
    }
    // Scatter around a unit near an end could otherwise fall outside the lane.
    return std::clamp(spot, 0.0, length);
}

void GameMatch::sweep()
{
    // Takes the dead off the list; those named in an event live on until that event is gone.
    std::erase_if(units, [](const std::shared_ptr<GameUnit>& unit) { return !unit->living(); });
}

} // namespace nivola::game
