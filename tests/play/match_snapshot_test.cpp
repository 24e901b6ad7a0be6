/*
 * Checks how a match travels from host to guest as a snapshot of its whole state. On the host,
 * snapshot() writes a GameMatch under short keys with rounded numbers; on the guest,
 * SnapshotMirror::apply lays that message over a match of its own. Each player sees themselves as
 * Santa, so sides are swapped and positions are measured from the other end of the lane. Apply
 * finds events by comparing the message with what the guest already held, so the order of
 * snapshots within a test matters. Between snapshots, glide moves the units and refills the
 * allowance for newcomers.
 */
#include "play/match_snapshot.h"

#include "play/layer.h"
#include "play/snapshot_mirror.h"

#include <climits>
#include <gtest/gtest.h>

namespace nivola::play {
namespace {

constexpr double lane = 1000;

std::shared_ptr<GameUnit> hostUnit(GameMatch& match, int id, GameSide side, double x)
{
    auto unit = std::make_shared<GameUnit>();
    unit->id = id;
    unit->side = side;
    unit->kind = UnitKind::ranged;
    unit->stats = UnitStats::lookup(UnitKind::ranged, 0);
    unit->x = x;
    unit->hp = unit->stats.hp;
    match.units.push_back(unit);
    return unit;
}

// Takes the events out of the match, so a later call returns just what was recorded since.
std::vector<GameEvent::Kind> kinds(GameMatch& match)
{
    std::vector<GameEvent::Kind> taken;
    for (const GameEvent& event : match.takeEvents())
        taken.push_back(event.kind);
    return taken;
}

// A snapshot of a fresh host match with `changes` laid over it.
Message snapshotWith(const char* changes)
{
    Message message = snapshot(GameMatch(lane, 1));
    // A key in changes replaces the whole value, lists included; the keys it leaves out keep those
    // of a fresh match, so "u" is empty again unless it is given.
    message.update(Message::parse(changes));
    return message;
}

// Keeps match and mirror together across snapshots, since the mirror remembers what it showed
// last. Its apply also drains the events, so each result belongs to one snapshot.
struct Guest {
    GameMatch match{lane, 2};
    SnapshotMirror mirror;

    std::vector<GameEvent::Kind> apply(const Message& message)
    {
        mirror.apply(message, match);
        return kinds(match);
    }
};

TEST(MatchSnapshot, TheHostWritesItsMatchKeyByKey)
{
    // The values are picked to show the rounding of each key. Hit points round up, so 411.2
    // becomes 412 and a living unit is not shown with 0; gold rounds down, so 99.9 does not look
    // like 100. Gold, waits and queue are those of Krampus, the guest's own army.
    GameMatch match(lane, 1);
    match.time = 12.345;
    match.army(GameSide::santa).hp = 411.2;
    match.army(GameSide::krampus).gold = 99.9;
    match.army(GameSide::krampus).specialWait = 3.46;
    match.army(GameSide::krampus).training = 1.234;
    match.army(GameSide::krampus).queue = {UnitKind::heavy, UnitKind::melee};
    match.army(GameSide::santa).turrets[1] = GameTurret{TurretKind::heavy, 1};
    const std::shared_ptr<GameUnit> unit = hostUnit(match, 4, GameSide::krampus, 250.4);
    unit->hp = 10.2;
    // Strength is a factor on the hit points from the stats, so this makes a full strength of 20,
    // which the unit's entry carries as a whole number.
    unit->strength = 20 / unit->stats.hp;
    unit->state = GameUnit::State::fighting;
    unit->windup = 0.1;
    GameShot shot;
    shot.id = 9;
    shot.from = 100;
    shot.to = 900;
    shot.height = 40.8;
    shot.time = 0.2509;
    shot.duration = 0.8;
    shot.target = GameTarget::igloo(GameSide::krampus);
    match.shots.push_back(shot);
    match.drops.push_back(GameDrop{3, GameSide::santa, 2, 500, 0, 0.25});
    match.drops.push_back(GameDrop{4, GameSide::santa, 2, 0, 1.5, 0.6}); // still waiting
    match.end(GameSide::santa);

    const Message s = snapshot(match);
    EXPECT_EQ(s["t"], "s");
    EXPECT_DOUBLE_EQ(s["n"].get<double>(), 12.3);
    EXPECT_EQ(s["h"].dump(), "[412,500]");
    // A seat is written as kind * 10 + age, so a heavy turret of age 1 gives 2 * 10 + 1 = 21; -1
    // is an empty seat.
    EXPECT_EQ(s["r"].dump(), "[[-1,21,-1,-1],[-1,-1,-1,-1]]");
    EXPECT_EQ(s["g"], 99);
    EXPECT_DOUBLE_EQ(s["p"].get<double>(), 3.5);
    EXPECT_DOUBLE_EQ(s["l"].get<double>(), 1.23);
    EXPECT_EQ(s["q"].dump(), "[2,0]");
    // In order: id, side, kind, age, position, hit points, full strength and flags. The flags are
    // 1 for fighting plus 4 for a running windup.
    EXPECT_EQ(s["u"].dump(), "[[4,1,1,0,250,11,20,5]]");
    // Times are whole milliseconds with the rest cut off, so 0.2509 becomes 250. The two -1 stand
    // for a shot without slot and turret kind, and the -2 at the end is the igloo of Krampus.
    EXPECT_EQ(s["o"].dump(), "[[9,0,0,0,-1,-1,100,900,40,250,800,-2]]");
    EXPECT_EQ(s["d"].dump(), "[[3,0,2,500,250]]");
    EXPECT_EQ(s["w"], 0);
    EXPECT_EQ(s.size(), 16U);
}

TEST(MatchSnapshot, TheGuestSeesTheHostsLaneMirrored)
{
    GameMatch host(lane, 1);
    hostUnit(host, 1, GameSide::santa, 250);
    hostUnit(host, 2, GameSide::krampus, 900);
    Guest guest;
    EXPECT_EQ(guest.apply(snapshot(host)), (std::vector{GameEvent::Kind::spawned, GameEvent::Kind::spawned}));
    ASSERT_EQ(guest.match.units.size(), 2U);
    EXPECT_EQ(guest.match.units[0]->side, GameSide::krampus);
    // The host's 250 is 750 from the guest's end of a lane of 1000.
    EXPECT_DOUBLE_EQ(guest.match.units[0]->x, 0.75 * lane);
    EXPECT_EQ(guest.match.units[1]->side, GameSide::santa);
    EXPECT_DOUBLE_EQ(guest.match.units[1]->x, 0.1 * lane);

    // The next snapshot moves the unit over the gap, and a vanished one dies.
    host.units[0]->x = 350;
    host.units.pop_back();
    EXPECT_EQ(guest.apply(snapshot(host)), (std::vector{GameEvent::Kind::died}));
    // A snapshot sets where the unit is heading but does not move it at once. The new place is
    // 1000 - 350 = 650, and halfway through the gap glide shows the middle between 750 and 650,
    // which is 700.
    EXPECT_DOUBLE_EQ(guest.match.units[0]->x, 0.75 * lane);
    guest.mirror.since = guest.mirror.gap / 2;
    guest.mirror.glide(guest.match, 0);
    EXPECT_DOUBLE_EQ(guest.match.units[0]->x, 0.70 * lane);
}

TEST(MatchSnapshot, ArmiesTakeWhatFits)
{
    Guest guest;
    guest.match.army(GameSide::krampus).maxHP = 700;
    guest.match.army(GameSide::santa).age = 1;
    guest.match.army(GameSide::krampus).age = 1; // going down is silent
    // The second number in each pair is the host's Krampus, so it lands in the guest's Santa.
    // Going from age 1 to 3 records one evolved, while slots from 1 to 3 record one slotBought
    // each. A full strength of 0 is refused, which leaves Krampus at 700.
    EXPECT_TRUE(guest.apply(snapshotWith(R"({"h":[0,412],"m":[0,1000],"a":[0,3],"k":[1,3]})"))
        == (std::vector{GameEvent::Kind::evolved, GameEvent::Kind::slotBought, GameEvent::Kind::slotBought}));
    EXPECT_EQ(guest.match.army(GameSide::santa).hp, 412);
    EXPECT_EQ(guest.match.army(GameSide::krampus).hp, 0);
    EXPECT_EQ(guest.match.army(GameSide::krampus).maxHP, 700);
    EXPECT_EQ(guest.match.army(GameSide::santa).maxHP, 1000);
    EXPECT_EQ(guest.match.army(GameSide::santa).age, 3);
    EXPECT_EQ(guest.match.army(GameSide::santa).slots, 3);

    // Falling values are taken over without an event.
    EXPECT_TRUE(guest.apply(snapshotWith(R"({"h":[0,412],"a":[0,2],"k":[1,2]})")).empty());
    EXPECT_EQ(guest.match.army(GameSide::santa).age, 2);
    EXPECT_EQ(guest.match.army(GameSide::santa).slots, 2);

    // Malformed keys leave the values; out of range ones are refused.
    EXPECT_TRUE(guest.apply(snapshotWith(R"({"h":"x","m":[1],"a":[0,5],"k":[1,9],"g":"x"})")).empty());
    EXPECT_EQ(guest.match.army(GameSide::santa).hp, 412);
    EXPECT_EQ(guest.match.army(GameSide::santa).age, 2);
    EXPECT_EQ(guest.match.army(GameSide::santa).slots, 2);
    EXPECT_EQ(guest.match.army(GameSide::santa).gold, 175);
}

TEST(MatchSnapshot, SeatCodes)
{
    struct Case {
        int code;
        std::optional<GameTurret> before;
        std::optional<GameEvent::Kind> recorded;
        std::optional<std::pair<TurretKind, int>> seated;
    };
    // Age and kind are treated differently when out of range: 29 is heavy with its age held at 4,
    // while 35 names a fourth kind that does not exist and empties the seat. A turret that changes
    // only its age, as with 12 over a medium of age 0, counts as built; an identical one records
    // nothing.
    const std::vector<Case> cases = {
        {21, std::nullopt, GameEvent::Kind::turretBuilt, std::pair{TurretKind::heavy, 1}},
        {29, std::nullopt, GameEvent::Kind::turretBuilt, std::pair{TurretKind::heavy, 4}},
        {35, GameTurret{TurretKind::light, 0}, GameEvent::Kind::turretSold, std::nullopt},
        {-5, GameTurret{TurretKind::light, 0}, GameEvent::Kind::turretSold, std::nullopt},
        {10, GameTurret{TurretKind::medium, 0}, std::nullopt, std::pair{TurretKind::medium, 0}},
        {12, GameTurret{TurretKind::medium, 0}, GameEvent::Kind::turretBuilt, std::pair{TurretKind::medium, 2}},
        // Emptying an empty seat is no sale.
        {35, std::nullopt, std::nullopt, std::nullopt},
        {-1, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Guest guest;
        GameArmy& own = guest.match.army(GameSide::santa);
        own.turrets[2] = c.before;
        Message message = snapshot(GameMatch(lane, 1));
        // Row 1 is the host's Krampus, which the guest holds as Santa; seats keep their index.
        message["r"][1][2] = c.code;
        const std::vector<GameEvent::Kind> recorded = guest.apply(message);
        EXPECT_EQ(recorded, c.recorded ? std::vector{*c.recorded} : std::vector<GameEvent::Kind>{});
        ASSERT_EQ(own.turrets[2].has_value(), c.seated.has_value());
        if (c.seated) {
            EXPECT_EQ(own.turrets[2]->kind, c.seated->first);
            EXPECT_EQ(own.turrets[2]->age, c.seated->second);
        }
    }
}

TEST(MatchSnapshot, UnitEntriesThatDoNotFitAreSkipped)
{
    Guest guest;
    // The fifth unit comes with a full strength of 0, which is raised to 1.
    guest.apply(snapshotWith(R"({"u":[[1,0,0,0,500,30,30,0],[2,0,0,0,500,30,30,0],[3,0,0,0,500,30,30,0],
        [4,0,0,0,500,30,30,0],[5,1,2,1,100,0,0,0]]})"));
    ASSERT_EQ(guest.match.units.size(), 5U);
    const std::shared_ptr<GameUnit> newest = guest.match.units[4];
    EXPECT_DOUBLE_EQ(newest->strength, 1 / newest->stats.hp);
    EXPECT_EQ(newest->side, GameSide::santa);

    // Unit 1 lacks its flags, unit 2 has side 2, unit 3 has kind 3 and unit 4 has age 5. A skipped
    // entry counts as absent, so these four die although their ids are in the message. For unit 5
    // the first entry holds.
    const std::vector<GameEvent::Kind> recorded
        = guest.apply(snapshotWith(R"({"u":[[1,0,0,0,500,30,30],[2,2,0,0,500,30,30,0],[3,0,3,0,500,30,30,0],
            [4,0,0,5,500,30,30,0],[5,1,2,1,100,12,900,5],[5,0,0,0,0,1,1,0]]})"));
    EXPECT_EQ(recorded, std::vector<GameEvent::Kind>(4, GameEvent::Kind::died));
    ASSERT_EQ(guest.match.units.size(), 1U);
    EXPECT_EQ(guest.match.units[0], newest);
    EXPECT_EQ(newest->hp, 12);
    EXPECT_DOUBLE_EQ(newest->strength, 1 / newest->stats.hp); // never changes
    EXPECT_EQ(newest->side, GameSide::santa); // the repeated entry was skipped
    EXPECT_EQ(newest->state, GameUnit::State::fighting);
    EXPECT_EQ(newest->windup, newest->stats.windup);
}

TEST(MatchSnapshot, UnitFlags)
{
    Guest guest;
    // Sends the same id each time, so the guest updates one unit and its running windup can carry
    // over from call to call.
    const auto flags = [&](int value) {
        Message message = snapshot(GameMatch(lane, 1));
        message["u"] = Message::array({Message::array({7, 0, 1, 0, 500, 30, 30, value})});
        guest.apply(message);
        return guest.match.units.at(0);
    };
    std::shared_ptr<GameUnit> unit = flags(0);
    EXPECT_EQ(unit->state, GameUnit::State::walking);
    EXPECT_TRUE(unit->walking);
    EXPECT_FALSE(unit->windup);
    // The message tells just that a windup is on, not how far it has come, so the guest starts it
    // at the full length from the stats.
    unit = flags(5);
    EXPECT_EQ(unit->state, GameUnit::State::fighting);
    EXPECT_EQ(unit->windup, unit->stats.windup);
    unit->windup = 0.05;
    unit = flags(5);
    EXPECT_EQ(unit->windup, 0.05); // a running windup goes on
    // The two lowest bits hold the state, where 3 is queued, and 8 is clubbing. Without the 4 the
    // running windup ends.
    unit = flags(3 + 8);
    EXPECT_EQ(unit->state, GameUnit::State::queued);
    EXPECT_FALSE(unit->walking);
    EXPECT_FALSE(unit->windup);
    EXPECT_TRUE(unit->clubbing);
}

TEST(MatchSnapshot, ShotsAndDrops)
{
    Guest guest;
    // The first shot has its age held from 7 to 4, its slot from 6 to 3 and its duration raised
    // from 0 to 0.05 seconds. Its target -1 is the host's own igloo, which the guest sees as that
    // of Krampus; the second shot's -7 names no igloo and ends up there too. Turret kind 9 leaves
    // the kind empty.
    EXPECT_EQ(guest.apply(snapshotWith(R"({"o":[[1,0,7,1,6,2,100,900,30,400,0,-1],[2,1,0,0,-1,9,900,100,30,0,500,-7]],
        "d":[[3,1,2,250,800]]})")),
        (std::vector{GameEvent::Kind::shot, GameEvent::Kind::shot, GameEvent::Kind::drop}));
    ASSERT_EQ(guest.match.shots.size(), 2U);
    const GameShot& first = guest.match.shots[0];
    EXPECT_EQ(first.side, GameSide::krampus);
    EXPECT_EQ(first.age, 4);
    EXPECT_EQ(first.slot, 3);
    EXPECT_EQ(first.kind, TurretKind::heavy);
    EXPECT_DOUBLE_EQ(first.duration, 0.05);
    EXPECT_EQ(first.target, GameTarget::igloo(GameSide::krampus));
    EXPECT_EQ(guest.match.shots[1].target, GameTarget::igloo(GameSide::krampus));
    EXPECT_FALSE(guest.match.shots[1].kind);
    EXPECT_DOUBLE_EQ(guest.match.drops[0].x, 0.75 * lane);

    // A host time behind the guest's keeps the guest's; a vanished shot and drop landed.
    guest.mirror.shots[1].time = 0.3;
    EXPECT_EQ(guest.apply(snapshotWith(R"({"o":[[2,1,0,0,-1,9,900,200,30,100,500,-7]],"d":[]})")),
        (std::vector{GameEvent::Kind::shotLanded, GameEvent::Kind::dropLanded}));
    // The host says 0.1 seconds, behind the 0.3 already shown, so the shot does not jump back; its
    // end still follows the message, from 100 to 200 on the host's lane.
    EXPECT_DOUBLE_EQ(guest.match.shots[0].time, 0.3);
    EXPECT_DOUBLE_EQ(guest.match.shots[0].to, 0.8 * lane);
}

TEST(MatchSnapshot, PeerListsAreBounded)
{
    Message units = Message::array();
    Message shots = Message::array();
    for (int id = 0; id < 500; ++id) {
        units.push_back(Message::array({id, 0, 0, 0, 500, 30, 30, 0}));
        shots.push_back(Message::array({id, 0, 0, 0, -1, -1, 100, 900, 30, 0, 500, -2}));
    }
    Message message = snapshot(GameMatch(lane, 1));
    message["u"] = units;
    message["o"] = shots;
    message["d"] = Message::array();
    for (int id = 0; id < 500; ++id)
        message["d"].push_back(Message::array({id, 0, 0, 500, 100}));
    Guest guest;
    // However long the newcomers are let in.
    for (int second = 0; second < 30; ++second) {
        // Each round grants a second of newcomers, so over 30 rounds it is the caps on the lists,
        // not the allowance, that stop the growth.
        guest.mirror.glide(guest.match, 1);
        guest.apply(message);
    }
    EXPECT_EQ(guest.match.units.size(), SnapshotMirror::mostUnits);
    EXPECT_EQ(guest.match.shots.size(), SnapshotMirror::mostShots);
    EXPECT_EQ(guest.match.drops.size(), SnapshotMirror::mostDrops);
}

// A snapshot of `count` units, shots and drops with ids from `first` on.
Message crowd(int first, int count)
{
    Message message = snapshot(GameMatch(lane, 1));
    message["u"] = Message::array();
    message["o"] = Message::array();
    message["d"] = Message::array();
    for (int id = first; id < first + count; ++id) {
        message["u"].push_back(Message::array({id, 0, 0, 0, 500, 30, 30, 0}));
        message["o"].push_back(Message::array({id, 0, 0, 0, -1, -1, 100, 900, 30, 0, 500, -2}));
        message["d"].push_back(Message::array({id, 0, 0, 500, 100}));
    }
    return message;
}

TEST(MatchSnapshot, NewcomersComeNoFasterThanAMatchMakesThem)
{
    Guest guest;
    // The allowance is full at the start, so the first snapshot lets in one burst and drops the
    // rest of the 64.
    guest.apply(crowd(0, 64));
    EXPECT_EQ(guest.match.units.size(), std::size_t(SnapshotMirror::mostNewUnitsAtOnce));
    EXPECT_EQ(guest.match.shots.size(), std::size_t(SnapshotMirror::mostNewShotsAtOnce));
    EXPECT_EQ(guest.match.drops.size(), std::size_t(SnapshotMirror::mostNewDropsAtOnce));

    // All of them gone, as many new ones in their place: none fits in what is left.
    guest.apply(crowd(1000, 64));
    EXPECT_TRUE(guest.match.units.empty());
    EXPECT_TRUE(guest.match.shots.empty());
    EXPECT_TRUE(guest.match.drops.empty());

    // A second on, a second's worth; those already known stay without counting again.
    guest.mirror.glide(guest.match, 0.3);
    guest.apply(crowd(2000, 200));
    EXPECT_EQ(guest.match.units.size(), std::size_t(0.3 * SnapshotMirror::mostNewUnitsASecond));
    EXPECT_EQ(guest.match.shots.size(), std::size_t(0.3 * SnapshotMirror::mostNewShotsASecond));
    // Ten seconds would earn far more, but the allowance stops at one burst. The units let in
    // before are still in the crowd and cost nothing, so the total is the 0.3 seconds' worth plus
    // a burst.
    guest.mirror.glide(guest.match, 10);
    guest.apply(crowd(2000, 200));
    EXPECT_EQ(guest.match.units.size(),
        std::size_t(0.3 * SnapshotMirror::mostNewUnitsASecond + SnapshotMirror::mostNewUnitsAtOnce));
    EXPECT_EQ(guest.match.drops.size(),
        std::size_t(0.3 * SnapshotMirror::mostNewDropsASecond + SnapshotMirror::mostNewDropsAtOnce));
}

TEST(MatchSnapshot, AbsurdNumbersAreHeldToWhatAMatchCanHold)
{
    Guest guest;
    // These are finite numbers that JSON can carry but an int cannot, so they have to be held
    // before any conversion. Waits stop at an hour and the match time at a week.
    guest.apply(snapshotWith(R"({"n":1e308,"g":1e308,"x":1e308,"p":1e308,"l":1e308})"));
    const GameArmy& own = guest.match.army(GameSide::santa);
    EXPECT_LE(own.gold, double(INT_MAX));
    EXPECT_GT(own.gold, 1e6);
    EXPECT_LE(own.xp, double(INT_MAX));
    EXPECT_LE(own.specialWait, 3600);
    EXPECT_LE(own.training, 3600);
    EXPECT_LE(guest.match.time, 7 * 24 * 3600.0);
    // Negative amounts and waits are held at 0.
    guest.apply(snapshotWith(R"({"g":-1e308,"x":-5,"p":-1e308,"l":-1})"));
    EXPECT_EQ(own.gold, 0);
    EXPECT_EQ(own.xp, 0);
    EXPECT_EQ(own.specialWait, 0);
    EXPECT_EQ(own.training, 0);
}

TEST(MatchSnapshot, TimeMeltingAndTheWinner)
{
    Guest guest;
    guest.apply(snapshotWith(R"({"n":719.9})"));
    // Melting is recorded by the snapshot that crosses 720 seconds, from 719.9 to 720.0, and not
    // again by the next one.
    EXPECT_EQ(guest.apply(snapshotWith(R"({"n":720.0})")), (std::vector{GameEvent::Kind::melting}));
    EXPECT_TRUE(guest.apply(snapshotWith(R"({"n":720.1})")).empty());
    EXPECT_DOUBLE_EQ(guest.match.time, 720.1);
    EXPECT_TRUE(guest.apply(snapshotWith(R"({"w":2})")).empty());
    EXPECT_FALSE(guest.match.winner);
    // Side 1 is the host's Krampus, so the guest wins as Santa. The first winner stands: the later
    // 0 neither changes it nor records a second end.
    EXPECT_EQ(guest.apply(snapshotWith(R"({"w":1})")), (std::vector{GameEvent::Kind::ended}));
    EXPECT_EQ(guest.match.winner, GameSide::santa);
    EXPECT_TRUE(guest.apply(snapshotWith(R"({"w":0})")).empty());
    EXPECT_EQ(guest.match.winner, GameSide::santa);
}

TEST(MatchSnapshot, TheGapSettlesOnTheInterval)
{
    Guest guest;
    guest.mirror.gap = 0.25;
    // Each snapshot moves the gap a fifth of the way to the time since the last one, so the
    // distance of 0.15 shrinks by 0.8 a round and is negligible after 60.
    for (int i = 0; i < 60; ++i) {
        guest.mirror.since = 0.1;
        guest.apply(snapshotWith("{}"));
    }
    EXPECT_NEAR(guest.mirror.gap, 0.1, 1e-4);
    guest.mirror.since = 1.0;
    guest.apply(snapshotWith("{}"));
    // A pause of 1.0 counts as 0.3 at most, so one late snapshot moves the gap from 0.1 to 0.14
    // and not to 0.28.
    EXPECT_NEAR(guest.mirror.gap, 0.1 + (0.3 - 0.1) * 0.2, 1e-4);
    EXPECT_EQ(guest.mirror.since, 0);
}

} // namespace
} // namespace nivola::play
