/*
 * Pins down how the two sides of a match talk in JSON, and what becomes of input that is malformed
 * or out of range. Orders go from a GameOrder through orderMessage to text and come back through
 * parseOrder. Events leave the host through encodeEvent and are recorded by applyEvents in the
 * guest's GameMatch with the sides swapped. The readers for numbers and lists are checked on their
 * own, as is the handling of names and text from a peer. The tests share no state, so their order
 * does not matter.
 */
#include "play/match_messages.h"

#include "parsed_message.h"
#include "play/layer.h"

#include <gtest/gtest.h>

namespace nivola::play {

using namespace Qt::StringLiterals;
namespace {

// A kind is cut to a whole number before it is matched, so 1.7 names unit 1, ranged. A missing,
// textual or unknown kind gives no order, while a field the order has no use for is ignored, like
// the kind beside slot.
TEST(MatchMessages, OrdersAsTheHostReadsThem)
{
    struct Case {
        const char* message;
        std::optional<GameOrder> order;
    };
    const std::vector<Case> cases = {
        {R"({"t":"c","do":"spawn","kind":3})", std::nullopt},
        {R"({"t":"c","do":"spawn"})", std::nullopt},
        {R"({"t":"c","do":"spawn","kind":"1"})", std::nullopt},
        {R"({"t":"c","do":"spawn","kind":1.7})", GameOrder{GameOrder::Kind::spawn, UnitKind::ranged}},
        {R"({"t":"c","do":"turret","kind":2})", GameOrder{GameOrder::Kind::turret, UnitKind::melee, TurretKind::heavy}},
        {R"({"t":"c","do":"turret","kind":-1})", std::nullopt},
        // Queued, and then refused by the model.
        {R"({"t":"c","do":"sell","slot":9})", GameOrder{GameOrder::Kind::sell, UnitKind::melee, TurretKind::light, 9}},
        {R"({"t":"c","do":"sell"})", std::nullopt},
        {R"({"t":"c","do":"slot","kind":7})", GameOrder{GameOrder::Kind::slot}},
        {R"({"t":"c","do":"evolve"})", GameOrder{GameOrder::Kind::evolve}},
        {R"({"t":"c","do":"special"})", GameOrder{GameOrder::Kind::special}},
        {R"({"t":"c","do":"dance"})", std::nullopt},
        {R"({"t":"c","do":1})", std::nullopt},
        {R"({"t":"c"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::optional<GameOrder> order = parseOrder(parsed(c.message));
        // Stops the test on a mismatch, because the block below dereferences c.order after testing
        // order alone.
        ASSERT_EQ(order.has_value(), c.order.has_value());
        if (order) {
            EXPECT_TRUE(sameOrder(*order, *c.order));
        }
    }
}

TEST(MatchMessages, EveryOrderComesBackAsItWent)
{
    const std::vector<GameOrder> orders
        = {{GameOrder::Kind::spawn, UnitKind::heavy}, {GameOrder::Kind::turret, UnitKind::melee, TurretKind::medium},
            {GameOrder::Kind::sell, UnitKind::melee, TurretKind::light, 3}, {GameOrder::Kind::slot},
            {GameOrder::Kind::evolve}, {GameOrder::Kind::special}};
    for (const GameOrder& order : orders) {
        const Message message = orderMessage(order);
        EXPECT_EQ(message["t"], "c");
        // Going through text and back shows that the order survives as a peer would receive it,
        // not just as an object in memory.
        const std::optional<GameOrder> back = parseOrder(Message::parse(message.dump()));
        ASSERT_TRUE(back);
        EXPECT_TRUE(sameOrder(*back, order));
    }
    EXPECT_EQ(orderMessage({GameOrder::Kind::sell, UnitKind::melee, TurretKind::light, 2}).dump(),
        R"({"do":"sell","slot":2,"t":"c"})");
}

TEST(MatchMessages, ReadersSkipValuesOfTheWrongKind)
{
    // The number under huge is 2^64 - 1, which fits no signed integer; a plain cast could turn it
    // into -1, so the reader has to hold it at INT_MAX.
    const Message m = parsed(R"({"i": 2.9, "s": "3", "big": 1e300, "neg": -1e300, "huge": 18446744073709551615,
        "list": [1, "x", 2.5, null, [3]], "lists": [[1, 2], "no", [3, "x", 4]]})");
    EXPECT_EQ(readInt(m, "i"), 2);
    EXPECT_EQ(readInt(m, "s"), std::nullopt);
    EXPECT_EQ(readInt(m, "missing"), std::nullopt);
    EXPECT_EQ(readInt(m, "big"), INT_MAX);
    EXPECT_EQ(readInt(m, "neg"), INT_MIN);
    EXPECT_EQ(readInt(m, "huge"), INT_MAX);
    EXPECT_EQ(readNumber(m, "i", 0, 10), 2.9);
    EXPECT_EQ(readNumber(m, "s", 0, 10), std::nullopt);
    EXPECT_EQ(readNumber(m, "big", 0, 10), 10) << "held within what the match can hold";
    EXPECT_EQ(readNumber(m, "neg", 0, 10), 0);
    // Text, null and the nested list are dropped and 2.5 is cut to 2, so five elements leave two.
    EXPECT_EQ(readInts(m["list"]), (std::vector<int>{1, 2}));
    EXPECT_TRUE(readInts(m["s"]).empty());
    // A list that is no list becomes an empty one instead of vanishing, so the lists after it keep
    // their positions.
    EXPECT_EQ(readIntLists(m["lists"], 10), (std::vector<std::vector<int>>{{1, 2}, {}, {3, 4}}));
    EXPECT_EQ(readIntLists(m["lists"], 1).size(), 1U);
    EXPECT_EQ(messageType(parsed(R"({"t": 5})")), std::nullopt);
    EXPECT_EQ(messageType(parsed(R"([1])")), std::nullopt);
    EXPECT_EQ(messageType(parsed(R"({"t": "hi"})")), "hi");
}

TEST(MatchMessages, TheHostSendsOnlyTheEventsTheSnapshotCannotCarry)
{
    auto unit = std::make_shared<GameUnit>();
    unit->id = 12;
    unit->clubbing = true;
    // Fills in the same fields whatever the kind, so the expected text shows which of them each
    // kind writes; "none" stands for an event that is not sent.
    const auto entry = [&](GameEvent::Kind kind, GameSide side = GameSide::santa, int value = 0, bool heavy = false) {
        GameEvent event;
        event.kind = kind;
        event.unit = unit;
        event.side = side;
        event.value = value;
        event.heavy = heavy;
        const std::optional<Message> encoded = encodeEvent(event);
        return encoded ? encoded->dump() : std::string("none");
    };
    // The last 1 is the unit's clubbing flag, not a field of the event.
    EXPECT_EQ(entry(GameEvent::Kind::windup), R"(["w",12,1])");
    EXPECT_EQ(entry(GameEvent::Kind::attacked), R"(["a",12])");
    EXPECT_EQ(entry(GameEvent::Kind::hurt, GameSide::santa, 0, true), R"(["h",12,1])");
    EXPECT_EQ(entry(GameEvent::Kind::iglooHit, GameSide::krampus), R"(["i",1])");
    EXPECT_EQ(entry(GameEvent::Kind::turretFired, GameSide::santa, 3), R"(["f",0,3])");
    EXPECT_EQ(entry(GameEvent::Kind::special, GameSide::krampus), R"(["p",1])");
    // The guest works out spawned, died, ended, melting and turretBuilt by comparing snapshots, so
    // sending them as well would record them twice.
    for (const GameEvent::Kind kind : {GameEvent::Kind::spawned, GameEvent::Kind::died, GameEvent::Kind::paid,
             GameEvent::Kind::ended, GameEvent::Kind::melting, GameEvent::Kind::turretBuilt}) {
        EXPECT_EQ(entry(kind), "none");
    }
}

TEST(MatchMessages, TheGuestRecordsEventsMirrored)
{
    GameMatch match(1000, 1);
    auto unit = std::make_shared<GameUnit>();
    unit->id = 5;
    unit->stats = UnitStats::lookup(UnitKind::ranged, 0);
    const std::map<int, std::shared_ptr<GameUnit>> byID = {{5, unit}};

    // The first eight entries are unusable: unit 6 is not in byID, side 2 and slots 4 and -1 are
    // out of range, "x" is no known tag, [1,2] has no textual tag, "w" is no list and ["i"] lacks
    // its side. Each is skipped without stopping the six that follow.
    applyEvents(parsed(R"({"t":"e","v":[["w",6,1],["i",2],["f",0,4],["f",0,-1],["x",0],[1,2],"w",["i"],
        ["w",5,1],["i",0],["f",1,3],["p",1],["h",5,1],["a",5]]})"),
        byID, match);

    std::vector<GameEvent::Kind> kinds;
    for (const GameEvent& event : match.events)
        kinds.push_back(event.kind);
    ASSERT_EQ(kinds,
        (std::vector{GameEvent::Kind::windup, GameEvent::Kind::iglooHit, GameEvent::Kind::turretFired,
            GameEvent::Kind::special, GameEvent::Kind::hurt, GameEvent::Kind::attacked}));
    EXPECT_EQ(match.events[1].side, GameSide::krampus); // the host's own igloo
    EXPECT_EQ(match.events[2].side, GameSide::santa);
    EXPECT_EQ(match.events[2].value, 3);
    EXPECT_EQ(match.events[3].side, GameSide::santa);
    EXPECT_TRUE(match.events[4].heavy);
    EXPECT_TRUE(unit->clubbing);
    EXPECT_FALSE(unit->windup); // the blow landed
}

TEST(MatchMessages, AnEventsMessageIsReadUpToItsBound)
{
    GameMatch match(1000, 1);
    Message entries = Message::array();
    for (int i = 0; i < 300; ++i)
        entries.push_back(Message::array({"i", 0}));
    // Of the 300 entries, those past mostEventEntries are dropped, while the ones before it still
    // count.
    applyEvents(Message{{"t", "e"}, {"v", entries}}, {}, match);
    EXPECT_EQ(match.events.size(), mostEventEntries);
    // An object in place of the list adds nothing, so the count stays as it was.
    applyEvents(parsed(R"({"t":"e","v":{"i":0}})"), {}, match);
    EXPECT_EQ(match.events.size(), mostEventEntries);
}

TEST(MatchMessages, NamesAndTheirAvatars)
{
    // The hash starts at 7 and takes each character as hash * 31 + character: 7 * 31 + 97 = 314,
    // then 314 * 31 + 98 = 9832. The avatar is the remainder by 30, here 22, and an empty name
    // keeps the 7.
    EXPECT_EQ(nameHash(u"ab"_s), 9832U);
    EXPECT_EQ(avatarFor(u"ab"_s, std::nullopt), 22);
    EXPECT_EQ(avatarFor(QString(), std::nullopt), 7);
    // A chosen avatar counts from 0 to 29; outside that range the one derived from the name is
    // used.
    EXPECT_EQ(avatarFor(u"ab"_s, 30), 22);
    EXPECT_EQ(avatarFor(u"ab"_s, -1), 22);
    EXPECT_EQ(avatarFor(u"ab"_s, 29), 29);
    // Scalars beyond the basic plane count once, not as two halves.
    EXPECT_EQ(nameHash(QString::fromUcs4(U"\U0001F384")), 7U * 31U + 0x1F384U);
}

TEST(MatchMessages, TextFromAPeerIsCleaned)
{
    struct Case {
        QString text;
        QString clean;
    };
    // Direction overrides, zero-width characters and control characters go, and so do spaces at
    // the ends. The limit of 16 counts what a reader sees as one letter, so an accented e made of
    // two code units counts once.
    const std::vector<Case> cases = {
        {u"  Mia  "_s, u"Mia"_s},
        {u"Mi\u202Ea\u200B\u0007\n"_s, u"Mia"_s},
        {u"abcdefghijklmnopqrst"_s, u"abcdefghijklmnop"_s},
        // Sixteen letters each with its combining mark stay whole.
        {QString(u"e\u0301"_s).repeated(20), QString(u"e\u0301"_s).repeated(16)},
        {u"\u202E\u202E"_s, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanText(c.text, nameGraphemes), c.clean) << c.text.toStdString();
    // The first-strong isolate and its closing mark keep a name written right to left from
    // reordering the text around it.
    EXPECT_EQ(isolated(u"Mia"_s), u"\u2068Mia\u2069"_s);
}

} // namespace
} // namespace nivola::play
