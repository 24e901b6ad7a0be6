/*
 * Packs the state of a running match into one compact JSON message. `snapshot` reads the match
 * without changing it and writes short keys, with units, shots and drops as arrays whose meaning
 * lies in the position of each number. The helpers turn lane positions, times and seats into small
 * numbers, so a change of order or scale here needs the same change in the reader.
 */
#include "play/match_snapshot.h"

#include "game/game_rules.h"
#include "play/layer.h"
#include "play/match_messages.h"

#include <cmath>

namespace nivola::play {

namespace {

int perMille(double x, double length)
{
    // 450 on a lane of 1200 gives 375. A lane without length gives 0 instead of a division by
    // zero.
    return length > 0 ? int(roundHalfAway(x * 1000 / length)) : 0;
}

int milliseconds(double seconds)
{
    return int(std::trunc(seconds * 1000));
}

double tenths(double value, double per)
{
    // `per` sets the precision, despite the name: 10 keeps tenths, 100 keeps hundredths.
    return roundHalfAway(value * per) / per;
}

Message armyPair(const GameMatch& match, const auto& read)
{
    // Santa comes first, so an army's index in the pair equals its `sideNumber`.
    return Message::array({read(match.army(GameSide::santa)), read(match.army(GameSide::krampus))});
}

} // namespace

namespace snapshot_code {

int seatCode(const std::optional<GameTurret>& turret)
{
    // Kind 1 of age 2 gives 12. The code can be taken apart again only while ages stay below 10.
    return turret ? int(turret->kind) * 10 + turret->age : emptySeat;
}

} // namespace snapshot_code

Message snapshot(const GameMatch& match)
{
    const double length = match.length;
    const GameArmy& guest = match.army(GameSide::krampus);
    Message message = Message::object();
    message["t"] = "s";
    message["n"] = tenths(match.time, 10);
    // Rounded up, so an army with 0.2 left shows 1 and not 0 while it still stands.
    message["h"] = armyPair(match, [](const GameArmy& a) { return int(std::ceil(a.hp)); });
    message["m"] = armyPair(match, [](const GameArmy& a) { return int(roundHalfAway(a.maxHP)); });
    message["a"] = armyPair(match, [](const GameArmy& a) { return a.age; });
    message["k"] = armyPair(match, [](const GameArmy& a) { return a.slots; });
    message["r"] = armyPair(match, [](const GameArmy& a) {
        Message codes = Message::array();
        for (const std::optional<GameTurret>& turret : a.turrets)
            codes.push_back(snapshot_code::seatCode(turret));
        return codes;
    });
    // Cut off rather than rounded: 49.9 goes out as 49, never more than the guest really has.
    message["g"] = int(std::trunc(guest.gold));
    message["x"] = int(std::trunc(guest.xp));
    message["p"] = tenths(guest.specialWait, 10);
    Message queue = Message::array();
    for (const UnitKind kind : guest.queue)
        queue.push_back(int(kind));
    message["q"] = std::move(queue);
    message["l"] = tenths(guest.training, 100);

    Message units = Message::array();
    for (const std::shared_ptr<GameUnit>& unit : match.units) {
        // Packs the state and two flags into one number: state 1 in a windup with the club is 1 +
        // 4 + 8 = 13. The state itself has to stay below 4, or it would run into the flags.
        const int state = int(unit->state) + (unit->windup ? 4 : 0) + (unit->clubbing ? 8 : 0);
        units.push_back(
            Message::array({unit->id, sideNumber(unit->side), int(unit->kind), unit->age, perMille(unit->x, length),
                int(std::ceil(unit->hp)), int(roundHalfAway(unit->stats.hp * unit->strength)), state}));
    }
    message["u"] = std::move(units);

    Message shots = Message::array();
    for (const GameShot& shot : match.shots) {
        // Igloos take the negative codes, so a unit's id must not be -1 or -2.
        int target = shot.target.unitID;
        if (shot.target.kind == GameTarget::Kind::igloo)
            target = shot.target.side == GameSide::santa ? snapshot_code::santaIgloo : snapshot_code::krampusIgloo;
        shots.push_back(
            Message::array({shot.id, sideNumber(shot.side), shot.age, shot.turret ? 1 : 0, shot.slot.value_or(-1),
                shot.kind ? int(*shot.kind) : -1, perMille(shot.from, length), perMille(shot.to, length),
                int(std::trunc(shot.height)), milliseconds(shot.time), milliseconds(shot.duration), target}));
    }
    message["o"] = std::move(shots);

    Message drops = Message::array();
    for (const GameDrop& drop : match.drops) {
        // A drop still waiting out its delay is left out until a later snapshot.
        if (drop.delay > 0)
            continue;
        drops.push_back(Message::array(
            {drop.id, sideNumber(drop.side), drop.age, perMille(drop.x, length), milliseconds(drop.fall)}));
    }
    message["d"] = std::move(drops);

    if (match.winner)
        message["w"] = sideNumber(*match.winner);
    return message;
}

} // namespace nivola::play
