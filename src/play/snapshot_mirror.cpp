/*
 * Turns the host's snapshots into the guest's match, with sides and lane mirrored. Applying a
 * snapshot writes the armies straight into the match, while units, shots and drops go through the
 * mirror's own lists, matched by id with those of the snapshot before. The differences become
 * events such as a spawn, a death or a landing. Between snapshots, gliding moves the units towards
 * their reported places and advances shots and drops, then hands the lists to the match again.
 */
#include "play/snapshot_mirror.h"

#include "game/game_rules.h"
#include "play/layer.h"
#include "play/match_snapshot.h"

#include <algorithm>
#include <set>

namespace nivola::play {

namespace {

using snapshot_code::krampusIgloo;
using snapshot_code::santaIgloo;
using snapshot_code::seatCode;

constexpr int seats = GameArmy::seats;
// Lower bound for a new shot's duration, which also replaces a zero or negative one from the
// message.
constexpr double shortestFlight = 0.05; // s
constexpr double newUnitCooldown = 0.3;
constexpr double newUnitSpacing = 8;
constexpr double newTurretCooldown = 0.5;
// What a match can hold, so that a peer's absurd number stays a number the screen can show.
constexpr double longestMatch = 7 * 24 * 3600.0; // s of match time
constexpr double mostGold = 1e9; // far beyond a week of the richest age's income, within an int
constexpr double mostXP = 1e9;
constexpr double longestWait = 3600; // s: a special's pause, or a unit's training, is never near it

// The host's side number as the guest's side; none for anything but 0 and 1.
std::optional<GameSide> mirrored(int side)
{
    // The guest plays as santa, which is side 1 to the host; the host's own side 0 becomes
    // krampus.
    if (side == 0)
        return GameSide::krampus;
    if (side == 1)
        return GameSide::santa;
    return std::nullopt;
}

// The host's thousandths as a fraction of the guest's lane.
double mirroredFraction(int perMille)
{
    // The lane is measured from the other end: 250 becomes 0.75, and 1000 becomes 0.
    return (1000.0 - perMille) / 1000.0;
}

GameEvent sideEvent(GameEvent::Kind kind, GameSide side, int value = 0)
{
    GameEvent event;
    event.kind = kind;
    event.side = side;
    event.value = value;
    return event;
}

GameEvent unitEvent(GameEvent::Kind kind, const std::shared_ptr<GameUnit>& unit)
{
    GameEvent event;
    event.kind = kind;
    event.unit = unit;
    event.side = unit->side;
    return event;
}

GameEvent shotEvent(GameEvent::Kind kind, const GameShot& shot)
{
    GameEvent event;
    event.kind = kind;
    event.shot = shot;
    event.side = shot.side;
    return event;
}

GameEvent dropEvent(GameEvent::Kind kind, const GameDrop& drop)
{
    GameEvent event;
    event.kind = kind;
    event.drop = drop;
    event.side = drop.side;
    return event;
}

const Message& valueAt(const Message& message, const char* key)
{
    // Static because a reference to it is returned. A found value is a reference into `message`
    // and lives no longer than that.
    static const Message none;
    if (!message.is_object())
        return none;
    const auto found = message.find(key);
    return found == message.end() ? none : *found;
}

// Each seat of `army` as the host's seat codes `row` say, telling what was built and sold.
void applySeats(GameArmy& army, GameSide side, const std::vector<int>& row, std::vector<GameEvent>& happened)
{
    // A short row leaves the remaining seats as they are; codes past the last seat are ignored.
    for (std::size_t seat = 0; seat < std::min<std::size_t>(seats, row.size()); ++seat) {
        const int code = row[seat];
        std::optional<GameTurret>& turret = army.turrets[seat];
        // An unchanged seat is left alone, so its turret keeps its running cooldown.
        if (code == seatCode(turret))
            continue;
        // The tens give the turret's kind and the units its age: 12 is kind 1, age 2. A negative
        // code, or one of 30 and above, means an empty seat.
        if (code < 0 || code / 10 >= 3) {
            // Emptying a seat that is empty already is no sale.
            if (!turret)
                continue;
            turret.reset();
            happened.push_back(sideEvent(GameEvent::Kind::turretSold, side, int(seat)));
        } else {
            // A different code on an occupied seat replaces the turret and tells of a building,
            // with no sale before it.
            turret = GameTurret{TurretKind(code / 10), std::min(code % 10, lastAge), newTurretCooldown};
            happened.push_back(sideEvent(GameEvent::Kind::turretBuilt, side, int(seat)));
        }
    }
}

} // namespace

// Takes in one snapshot. The steps collect their events in one list, which joins the match only
// after its units, shots, drops and time have been replaced.
void SnapshotMirror::apply(const Message& message, GameMatch& match)
{
    const double length = match.length;
    std::vector<GameEvent> happened;
    applyArmies(message, match, happened);
    applyUnits(message, length, happened);
    applyShots(message, length, happened);
    applyDrops(message, length, happened);

    // Without a readable time the old one stays. Melting is told when the time crosses its
    // threshold, so later snapshots beyond it don't repeat the event.
    const double next = readNumber(message, "n", 0, longestMatch).value_or(time);
    if (time < GameMatch::meltingTime && GameMatch::meltingTime <= next)
        happened.push_back(sideEvent(GameEvent::Kind::melting, GameSide::santa));
    time = next;

    match.units = units;
    match.shots = shots;
    match.drops = drops;
    match.time = time;
    // Appended, so events already waiting in the match are kept.
    match.events.insert(match.events.end(), happened.begin(), happened.end());

    const std::optional<int> winner = readInt(message, "w");
    if (winner == 0)
        match.end(GameSide::krampus);
    else if (winner == 1)
        match.end(GameSide::santa);

    // The wait since the last snapshot, held to 0.05 to 0.3 s, pulls the expected gap a fifth of
    // the way: a gap of 0.1 and a wait of 0.2 give 0.12. One late snapshot thus changes the pace
    // only a little.
    const double target = since <= 0.05 ? 0.05 : std::min(since, 0.3);
    gap += (target - gap) * 0.2;
    since = 0;
}

// Updates both armies in place. A missing health, age, slot count or seat row leaves the old
// value, and so do missing gold, xp and special wait.
void SnapshotMirror::applyArmies(const Message& message, GameMatch& match, std::vector<GameEvent>& happened)
{
    const std::vector<int> hp = readInts(valueAt(message, "h"), 2);
    const std::vector<int> maxHP = readInts(valueAt(message, "m"), 2);
    const std::vector<int> ages = readInts(valueAt(message, "a"), 2);
    const std::vector<int> slots = readInts(valueAt(message, "k"), 2);
    const std::vector<std::vector<int>> codes = readIntLists(valueAt(message, "r"), 2);

    for (const GameSide side : allSides) {
        GameArmy& army = match.army(side);
        const std::size_t i = side == GameSide::santa ? 1 : 0; // the host's index of this army
        if (i < maxHP.size() && maxHP[i] > 0)
            army.maxHP = maxHP[i];
        if (i < hp.size())
            army.hp = hp[i];
        // An age outside the range is ignored. A lower one is taken over silently, since only
        // growth counts as evolving.
        if (i < ages.size() && ages[i] >= 0 && ages[i] <= lastAge && ages[i] != army.age) {
            const bool grew = ages[i] > army.age;
            army.age = ages[i];
            if (grew)
                happened.push_back(sideEvent(GameEvent::Kind::evolved, side));
        }
        if (i < slots.size() && slots[i] >= 1 && slots[i] <= seats) {
            // One event for each slot gained: going from 1 to 3 tells of two purchases. A lower
            // count skips the loop and is set without an event.
            while (army.slots < slots[i]) {
                ++army.slots;
                happened.push_back(sideEvent(GameEvent::Kind::slotBought, side));
            }
            army.slots = slots[i];
        }
        if (i >= codes.size())
            continue;
        applySeats(army, side, codes[i], happened);
    }

    GameArmy& own = match.army(GameSide::santa);
    if (const std::optional<double> gold = readNumber(message, "g", 0, mostGold))
        own.gold = *gold;
    if (const std::optional<double> xp = readNumber(message, "x", 0, mostXP))
        own.xp = *xp;
    if (const std::optional<double> wait = readNumber(message, "p", 0, longestWait))
        own.specialWait = *wait;
    // Unlike the fields above, the queue and the training time start afresh with each snapshot, so
    // leaving them out means an empty queue and 0.
    own.queue.clear();
    for (const int kind : readInts(valueAt(message, "q"), GameArmy::queueLimit)) {
        if (kind >= 0 && kind <= 2)
            own.queue.push_back(UnitKind(kind));
    }
    own.training = readNumber(message, "l", 0, longestWait).value_or(0);
}

// Rebuilds the unit list from entries of id, side, kind, age, lane thousandths, hp, full hp and
// flags. Known units keep their object, so pointers held elsewhere stay current.
void SnapshotMirror::applyUnits(const Message& message, double length, std::vector<GameEvent>& happened)
{
    std::vector<std::shared_ptr<GameUnit>> used;
    std::set<int> seen;
    for (const std::vector<int>& entry : readIntLists(valueAt(message, "u"), mostUnits)) {
        if (entry.size() < 8)
            continue;
        const int id = entry[0];
        const std::optional<GameSide> side = mirrored(entry[1]);
        const int kind = entry[2];
        const int age = entry[3];
        // The id is inserted last, so a malformed entry doesn't mark its unit as seen. A second
        // entry with the same id is dropped.
        if (!side || kind < 0 || kind > 2 || age < 0 || age > lastAge || !seen.insert(id).second)
            continue;
        const double p = mirroredFraction(entry[4]);
        std::shared_ptr<GameUnit> unit;
        if (const auto known = byID.find(id); known != byID.end()) {
            unit = known->second;
            // A known unit glides from where it stands now, not from its previous goal, so an
            // early snapshot causes no jump.
            glides[id] = {length > 0 ? unit->x / length : 0, p};
        } else if (m_newUnits.take()) {
            unit = std::make_shared<GameUnit>();
            unit->id = id;
            unit->side = *side;
            unit->kind = UnitKind(kind);
            unit->age = age;
            unit->stats = UnitStats::lookup(unit->kind, age);
            // Strength is the reported full hp relative to the kind's base hp; the floor of 1
            // keeps it above zero.
            unit->strength = unit->stats.hp > 0 ? std::max(entry[6], 1) / unit->stats.hp : 1;
            unit->x = p * length;
            unit->hp = unit->strength * unit->stats.hp;
            unit->cooldown = newUnitCooldown;
            unit->spacing = newUnitSpacing;
            glides[id] = {p, p};
            happened.push_back(unitEvent(GameEvent::Kind::spawned, unit));
        } else {
            // A refused newcomer never enters the list, so no death is told for it, and the next
            // snapshot that lists it tries again.
            continue;
        }
        // The low two bits are the state, with 3 read as 2; 4 marks a windup and 8 clubbing. So 13
        // is state 1, winding up and clubbing.
        const int flags = std::max(entry[7], 0);
        unit->hp = entry[5];
        unit->state = GameUnit::State(std::min(flags % 4, 2));
        unit->walking = flags % 4 == 0;
        if ((flags & 4) != 0) {
            // A windup already running is not restarted by later snapshots that still carry the
            // flag.
            if (!unit->windup)
                unit->windup = unit->stats.windup;
        } else {
            unit->windup.reset();
        }
        unit->clubbing = (flags & 8) != 0;
        used.push_back(std::move(unit));
    }
    // Needs the previous list, so it runs before `units` is replaced. Whatever the snapshot no
    // longer names has died.
    for (const std::shared_ptr<GameUnit>& unit : units) {
        if (seen.contains(unit->id))
            continue;
        unit->hp = 0;
        glides.erase(unit->id);
        happened.push_back(unitEvent(GameEvent::Kind::died, unit));
    }
    units = std::move(used);
    byID.clear();
    for (const std::shared_ptr<GameUnit>& unit : units)
        byID[unit->id] = unit;
}

// Entries hold id, side, age, turret flag, slot, kind, start, end, height, time flown, duration
// and target, with both times in milliseconds.
void SnapshotMirror::applyShots(const Message& message, double length, std::vector<GameEvent>& happened)
{
    std::vector<GameShot> used;
    std::set<int> seen;
    for (const std::vector<int>& entry : readIntLists(valueAt(message, "o"), mostShots)) {
        if (entry.size() < 12)
            continue;
        const int id = entry[0];
        const std::optional<GameSide> side = mirrored(entry[1]);
        if (!side || !seen.insert(id).second)
            continue;
        const double to = mirroredFraction(entry[7]) * length;
        const double flown = entry[9] / 1000.0;
        const auto old = std::ranges::find_if(shots, [id](const GameShot& shot) { return shot.id == id; });
        if (old != shots.end()) {
            GameShot shot = *old;
            shot.to = to;
            // Flight time never steps back: a shot already advanced to 0.4 s stays there when the
            // host reports 0.35.
            shot.time = std::max(shot.time, flown);
            used.push_back(shot);
            continue;
        }
        if (!m_newShots.take())
            continue;
        GameShot shot;
        shot.id = id;
        shot.side = *side;
        shot.age = std::clamp(entry[2], 0, lastAge);
        shot.turret = entry[3] == 1;
        if (entry[4] >= 0)
            shot.slot = std::min(entry[4], seats - 1);
        if (entry[5] >= 0 && entry[5] <= 2)
            shot.kind = TurretKind(entry[5]);
        shot.damage = 0;
        shot.from = mirroredFraction(entry[6]) * length;
        shot.height = entry[8];
        shot.to = to;
        shot.duration = std::max(entry[10] / 1000.0, shortestFlight);
        shot.time = flown;
        // A non-negative target is a unit's id. Igloo codes use the host's view and are swapped;
        // any other value aims at the igloo opposite the shooter.
        const int target = entry[11];
        if (target >= 0)
            shot.target = GameTarget::unit(target);
        else if (target == santaIgloo)
            shot.target = GameTarget::igloo(GameSide::krampus);
        else if (target == krampusIgloo)
            shot.target = GameTarget::igloo(GameSide::santa);
        else
            shot.target = GameTarget::igloo(entry[1] == 0 ? GameSide::santa : GameSide::krampus);
        happened.push_back(shotEvent(GameEvent::Kind::shot, shot));
        used.push_back(shot);
    }
    for (const GameShot& shot : shots) {
        if (!seen.contains(shot.id))
            happened.push_back(shotEvent(GameEvent::Kind::shotLanded, shot));
    }
    shots = std::move(used);
}

// Entries hold id, side, age, lane thousandths and the milliseconds left to fall.
void SnapshotMirror::applyDrops(const Message& message, double length, std::vector<GameEvent>& happened)
{
    std::vector<GameDrop> used;
    std::set<int> seen;
    for (const std::vector<int>& entry : readIntLists(valueAt(message, "d"), mostDrops)) {
        if (entry.size() < 5)
            continue;
        const int id = entry[0];
        const std::optional<GameSide> side = mirrored(entry[1]);
        if (!side || !seen.insert(id).second)
            continue;
        const double fall = entry[4] / 1000.0;
        const auto old = std::ranges::find_if(drops, [id](const GameDrop& drop) { return drop.id == id; });
        if (old != drops.end()) {
            GameDrop drop = *old;
            // The fall counts down, so the smaller value is the one further along.
            drop.fall = std::min(drop.fall, fall);
            used.push_back(drop);
            continue;
        }
        if (!m_newDrops.take())
            continue;
        GameDrop drop;
        drop.id = id;
        drop.side = *side;
        drop.age = std::clamp(entry[2], 0, lastAge);
        drop.x = mirroredFraction(entry[3]) * length;
        drop.delay = 0;
        drop.fall = fall;
        happened.push_back(dropEvent(GameEvent::Kind::drop, drop));
        used.push_back(drop);
    }
    for (const GameDrop& drop : drops) {
        if (!seen.contains(drop.id))
            happened.push_back(dropEvent(GameEvent::Kind::dropLanded, drop));
    }
    drops = std::move(used);
}

// Advances the picture by `dt` seconds between snapshots and refills the allowances that admit new
// units, shots and drops.
void SnapshotMirror::glide(GameMatch& match, double dt)
{
    m_newUnits.refill(dt);
    m_newShots.refill(dt);
    m_newDrops.refill(dt);
    // With 0.05 s passed of a 0.1 s gap, units are halfway. The cap at 1 makes them wait at their
    // goal when a snapshot is late.
    const double t = gap > 0 ? std::min(since / gap, 1.0) : 1.0;
    for (const std::shared_ptr<GameUnit>& unit : units) {
        if (const auto found = glides.find(unit->id); found != glides.end())
            unit->x = (found->second.from + (found->second.to - found->second.from) * t) * match.length;
    }
    for (GameShot& shot : shots) {
        // A finished shot stays at its end until a snapshot leaves it out, which is when its
        // landing is told.
        shot.time = std::min(shot.time + dt, shot.duration);
        if (shot.target.kind != GameTarget::Kind::unit)
            continue;
        // Follows the target's position as moved just above. If that unit is gone, the shot keeps
        // its last end point.
        if (const auto found = byID.find(shot.target.unitID); found != byID.end())
            shot.to = found->second->x;
    }
    for (GameDrop& drop : drops)
        drop.fall = std::max(0.0, drop.fall - dt);
    match.units = units;
    match.shots = shots;
    match.drops = drops;
    match.time = time;
}

} // namespace nivola::play
