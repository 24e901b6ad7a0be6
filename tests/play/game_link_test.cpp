/*
 * Checks the link between two players' matches by feeding it parsed messages and reading what it
 * sends, reports and shows. Most tests need no network: a LinkWorld supplies the scene and a clock
 * moved by hand, and collects messages, reports and notices. A host starts when it hears that a
 * guest joined, a guest when its first snapshot comes, and much of the behaviour depends on
 * whether that has happened. Orders travel from guest to host, snapshots and events from host to
 * guest. Both players see themselves as santa, so the guest's army is krampus in the host's match.
 */
#include "play/game_link.h"

#include "game_link_world.h"
#include "parsed_message.h"
#include "play/layer.h"
#include "texts/language.h"
#include "texts/strings.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace nivola::play {
namespace {

using namespace Qt::StringLiterals;

// The shortest ways to a started match: this message starts a host, and the empty snapshot below
// starts a guest.
const Message joinedGuest = parsed(R"({"t":"joined","role":"guest"})");
const Message firstSnapshot = parsed(R"({"t":"s"})");

TEST(GameLink, AGuestSendsAtMostTenOrdersASecond)
{
    LinkWorld w;
    GameLink* link = w.link(Role::guest);
    GameMatch& match = w.scene->match();
    match.army(GameSide::santa).gold = 100000;
    const GameOrder spawn{GameOrder::Kind::spawn, UnitKind::melee};
    EXPECT_FALSE(link->press(match, spawn)); // not started
    link->receive(firstSnapshot);
    const GameOrder special{GameOrder::Kind::special};
    EXPECT_FALSE(link->press(match, special)); // refused here, and not counted
    int taken = 0;
    // The presses fall at 0, 0.05 and so on up to 0.5 s, all within one second, so the eleventh is
    // the one refused.
    for (int i = 0; i < 11; ++i) {
        taken += link->press(match, {GameOrder::Kind::slot}) ? 1 : 0;
        w.world.clock.advance(0.05);
    }
    EXPECT_EQ(taken, 10);
    EXPECT_EQ(w.sent.size(), 10U);
    EXPECT_EQ(w.sent[0].dump(), R"({"do":"slot","t":"c"})");
    // The clock now stands at 1.05 s, more than a second after the first press, so there is room
    // for another order.
    w.world.clock.advance(0.5);
    EXPECT_TRUE(link->press(match, spawn));
    EXPECT_EQ(w.sent.back().dump(), R"({"do":"spawn","kind":0,"t":"c"})");

    LinkWorld h;
    GameLink* host = h.link(Role::host);
    host->receive(joinedGuest);
    // On a host press returns false even after the start.
    EXPECT_FALSE(host->press(h.scene->match(), spawn));
}

// What an army shows of an order having been taken.
auto taken(const GameArmy& army)
{
    const auto built
        = std::count_if(army.turrets.begin(), army.turrets.end(), [](const auto& t) { return t.has_value(); });
    // The tuple holds copies, so a value taken before a step can be compared with one taken after
    // it. An order that is carried out has to change at least one of these fields to be noticed.
    return std::tuple(army.gold, army.queue.size(), army.slots, army.age, army.specialWait, built);
}

TEST(GameLink, AGuestsOrderIsJudgedByTheRuleItsHostGivesItBy)
{
    const std::vector<GameOrder> orders
        = {{GameOrder::Kind::spawn, UnitKind::heavy}, {GameOrder::Kind::turret, UnitKind::melee, TurretKind::light},
            {GameOrder::Kind::slot}, {GameOrder::Kind::sell, UnitKind::melee, TurretKind::light, 0},
            {GameOrder::Kind::sell, {}, {}, 9}, {GameOrder::Kind::evolve}, {GameOrder::Kind::special}};
    const auto broke = [](GameArmy& army) { army.gold = 0; };
    const auto rich = [](GameArmy& army) {
        army.gold = 100000;
        army.xp = 2800;
        army.specialWait = 0;
        // Gives the order to sell from place 0 something to sell.
        army.turrets[0] = GameTurret{};
        army.queue = {UnitKind::melee, UnitKind::melee, UnitKind::melee, UnitKind::melee};
        army.training = 1000; // none leaves the queue in the host's step
    };
    int allowed = 0;
    const std::vector<std::function<void(GameArmy&)>> dresses = {broke, rich};
    for (const auto& dress : dresses) {
        for (const GameOrder& order : orders) {
            LinkWorld g;
            GameLink* guest = g.link(Role::guest);
            guest->receive(firstSnapshot);
            GameMatch& mirrored = g.scene->match();
            // The same dress goes on the guest's army in both matches, which is santa here and
            // krampus at the host, so both sides judge from equal states.
            dress(mirrored.army(GameSide::santa));

            LinkWorld h;
            GameLink* host = h.link(Role::host);
            host->receive(joinedGuest);
            GameMatch& hosted = h.scene->match();
            dress(hosted.army(GameSide::krampus));
            // The host's rule is the measure: the guest's press must give the same answer, and a
            // message may go out only when that answer is yes.
            const bool allows = hosted.allows(GameSide::krampus, order);
            allowed += allows ? 1 : 0;

            EXPECT_EQ(guest->press(mirrored, order), allows) << int(order.kind);
            EXPECT_EQ(g.sent.size(), allows ? 1U : 0U);
            // The order is handed over even if the guest refused it, so the host has to judge it
            // for itself.
            host->receive(orderMessage(order));
            const auto before = taken(hosted.army(GameSide::krampus));
            // Receiving only puts the order in the waiting list; the step carries it out. With a
            // step of 0 s no gold or training time accrues, so a change can come only from the
            // order.
            host->step(hosted, 0);
            EXPECT_EQ(taken(hosted.army(GameSide::krampus)) != before, allows) << int(order.kind);
        }
    }
    // Two dresses times seven orders make fourteen cases. Five must be allowed, so the test cannot
    // pass by both sides refusing everything.
    EXPECT_EQ(allowed, 5);
}

TEST(GameLink, TheHostTakesTheGuestsOrdersForKrampus)
{
    LinkWorld w;
    GameLink* link = w.link(Role::host);
    const Message spawn = parsed(R"({"t":"c","do":"spawn","kind":1})");
    link->receive(spawn); // before the start
    // Hearing of the host's own arrival does not start the match; only the guest's does.
    link->receive(parsed(R"({"t":"joined","role":"host"})"));
    EXPECT_FALSE(link->started());
    link->receive(joinedGuest);
    // A repeated "joined" is answered with another "hi", but the start is not repeated: usage
    // holds a single "play game".
    link->receive(joinedGuest);
    EXPECT_TRUE(link->started());
    EXPECT_EQ(w.world.usage.names, QStringList{u"play game"_s});
    EXPECT_EQ(w.world.usage.last, (QVariantMap{{u"mode"_s, u"friend"_s}}));
    EXPECT_EQ(w.sentTypes(), (std::vector<std::string>{"hi", "hi"}));
    EXPECT_EQ(w.sent[0].dump(), R"({"av":4,"name":"Mia","p":42,"t":"hi"})");

    GameMatch& match = w.scene->match();
    match.army(GameSide::krampus).gold = 100000;
    // This order leaves no trace: the first unit in the queue below is ranged, which is kind 1,
    // from the orders that follow.
    link->receive(parsed(R"({"t":"c","do":"spawn","kind":3})"));
    for (int i = 0; i < 21; ++i)
        link->receive(spawn);
    EXPECT_EQ(link->waitingOrders(), GameLink::mostWaitingOrders);
    // One step uses up the whole waiting list while the army's queue stops at its limit. Orders
    // that do not fit are not held for a later step.
    link->step(match, 0.01);
    EXPECT_EQ(match.army(GameSide::krampus).queue.size(), GameArmy::queueLimit);
    EXPECT_EQ(link->waitingOrders(), 0U);
    EXPECT_EQ(match.army(GameSide::krampus).queue.front(), UnitKind::ranged);
    EXPECT_TRUE(match.army(GameSide::santa).queue.empty());
}

TEST(GameLink, TheHostSendsTenTimesASecondAndTheDecidingFrame)
{
    LinkWorld w;
    GameLink* link = w.link(Role::host);
    GameMatch& match = w.scene->match();
    link->broadcast(match, {}, 0.5);
    EXPECT_TRUE(w.sent.empty()); // not started
    link->receive(joinedGuest);
    w.sent.clear();

    GameEvent hit;
    hit.kind = GameEvent::Kind::iglooHit;
    // 0.06 s is short of the 0.1 s between sends, so the hit is held back. The next call brings
    // the sum to 0.12 s, and the hit goes out ahead of the snapshot though that call has no events
    // of its own.
    link->broadcast(match, {hit}, 0.06);
    EXPECT_TRUE(w.sent.empty());
    link->broadcast(match, {}, 0.06);
    EXPECT_EQ(w.sentTypes(), (std::vector<std::string>{"e", "s"}));
    EXPECT_EQ(w.sent[0]["v"].dump(), R"([["i",0]])");
    link->broadcast(match, {}, 0.05);
    EXPECT_EQ(w.sent.size(), 2U); // the surplus 0.02 and 0.05 are not yet 0.1
    link->broadcast(match, {}, 0.05);
    EXPECT_EQ(w.sentTypes(), (std::vector<std::string>{"e", "s", "s"}));

    match.end(GameSide::krampus);
    // Only about 0.03 s have gathered since the last send, yet the deciding frame goes out at
    // once. After it nothing more is sent, however much time passes.
    link->broadcast(match, {}, 0.01);
    ASSERT_EQ(w.sent.size(), 4U);
    EXPECT_EQ(w.sent.back()["w"], 1);
    link->broadcast(match, {}, 0.5);
    EXPECT_EQ(w.sent.size(), 4U);
}

TEST(GameLink, AStandInStartsAfterAMomentAndIsReportedWithTheQueuesTicket)
{
    LinkWorld w;
    GameLink& link = *w.wire(std::make_unique<GameLink>(w.services()));
    link.setTicket(std::nullopt);
    int introductions = 0;
    int chats = 0;
    QObject::connect(&link, &GameLink::heard, [&](const Message&) { ++chats; });
    QObject::connect(&link, &GameLink::introduced, [&] { ++introductions; });
    EXPECT_TRUE(link.random());
    w.world.clock.advance(7.6);
    link.meet(u"Holly"_s, Role::host, true, u"Q9"_s, std::nullopt, 77);
    // Only the first meeting counts: name, kind and ticket stay those of the call above.
    link.meet(u"Other"_s, Role::guest, false, u"X"_s, 3, 5);
    EXPECT_EQ(link.kind(), Kind::standIn);
    EXPECT_EQ(link.peer().name, u"Holly"_s);
    EXPECT_EQ(link.peer().id, std::nullopt);
    EXPECT_EQ(link.peer().avatar, avatarFor(u"Holly"_s, std::nullopt));
    EXPECT_EQ(link.waited(), 7);
    EXPECT_TRUE(link.hasBrain());
    EXPECT_EQ(introductions, 1);
    EXPECT_NE(w.notice().indexOf(u"Holly"_s), -1);

    // The start comes later than 0.69 s after the meeting and no later than 1.8 s.
    w.world.clock.advance(0.69);
    EXPECT_FALSE(link.started());
    w.world.clock.advance(1.11);
    EXPECT_TRUE(link.started());
    EXPECT_EQ(w.world.usage.last, (QVariantMap{{u"mode"_s, u"random"_s}, {u"opponent"_s, u"bot"_s}, {u"waited"_s, 7}}));

    w.play(3);
    link.receive(parsed(R"({"t":"chat","text":"hi"})"));
    EXPECT_EQ(chats, 0);
    EXPECT_TRUE(w.sent.empty());
    w.scene->match().end(GameSide::santa);
    w.play(0.1);
    ASSERT_EQ(w.reports.size(), 1U);
    EXPECT_EQ(w.reports[0].ticket, u"Q9"_s);
    EXPECT_EQ(w.reports[0].outcome, u"win"_s);
}

TEST(GameLink, AFriendIntroducesThemselvesOnce)
{
    LinkWorld w;
    GameLink* link = w.link(Role::host);
    EXPECT_EQ(link->peer().avatar, avatarFor(u"Robin"_s, std::nullopt));
    // The name shown in sentences is wrapped in Unicode isolate marks, which keep a right-to-left
    // name from reordering the words around it. The plain name stays in peer().
    EXPECT_EQ(link->opponent().name, u"\u2068Robin\u2069"_s);
    // A blank name does not use up the one introduction, so the next "hi" is still taken. Its
    // twenty letters are cut to sixteen, and the avatar 30 and id 0 are refused without losing the
    // name.
    link->receive(parsed(R"({"t":"hi","name":"  "})"));
    link->receive(parsed(R"({"t":"hi","name":"abcdefghijklmnopqrst","av":30,"p":0})"));
    EXPECT_EQ(link->peer().name, u"abcdefghijklmnop"_s);
    EXPECT_EQ(link->peer().avatar, avatarFor(u"abcdefghijklmnop"_s, std::nullopt));
    EXPECT_EQ(link->peer().id, std::nullopt);
    link->receive(parsed(R"({"t":"hi","name":"Mallory","av":3,"p":9})"));
    EXPECT_EQ(link->peer().name, u"abcdefghijklmnop"_s);

    LinkWorld v;
    GameLink* second = v.link(Role::guest);
    // The right-to-left override is stripped from the name. The fields are judged separately: an
    // avatar sent as text is refused while the id 12 is kept.
    second->receive(parsed(R"({"t":"hi","name":"Ann\u202e","av":"3","p":12})"));
    EXPECT_EQ(second->peer().name, u"Ann"_s);
    EXPECT_EQ(second->peer().avatar, avatarFor(u"Ann"_s, std::nullopt));
    EXPECT_EQ(second->peer().id, 12);

    // A stranger keeps the name and id the queue gave.
    LinkWorld s;
    GameLink& stranger = *s.wire(std::make_unique<GameLink>(s.services()));
    stranger.meet(u"Kim"_s, Role::guest, false, u"T"_s, 2, 31);
    stranger.receive(parsed(R"({"t":"hi","name":"Boss","av":5,"p":1})"));
    EXPECT_EQ(stranger.peer().name, u"Kim"_s);
    EXPECT_EQ(stranger.peer().id, 31);
}

TEST(GameLink, BeforeTheStartTheLinkGivesUpWithTheRightWords)
{
    const Strings::Game& game = strings(Language::en).game;
    struct Case {
        Role role;
        Message message;
        QString notice;
    };
    const QString robin = u"\u2068Robin\u2069"_s;
    // The same "bye" reads differently by role: a host is told that the friend gave no answer, a
    // guest that the friend left.
    const std::vector<Case> cases = {
        {Role::host, parsed(R"({"t":"bye"})"), game.noAnswer(robin)},
        {Role::guest, parsed(R"({"t":"bye"})"), game.left(robin)},
        {Role::host, parsed(R"({"t":"declined"})"), game.cantPlay(robin)},
    };
    for (const Case& c : cases) {
        LinkWorld w;
        GameLink* link = w.link(c.role);
        link->receive(c.message);
        EXPECT_TRUE(link->over());
        EXPECT_EQ(w.dones, 1);
        EXPECT_EQ(w.notice(), c.notice);
        // The link is over already, so the same message again must not signal done a second time.
        link->receive(c.message);
        EXPECT_EQ(w.dones, 1);
    }

    // A guest that hears nothing for 40 s after its room opened gives up.
    LinkWorld w;
    GameLink* guest = w.link(Role::guest);
    // The wait counts from here: at 39.9 s the guest still holds on, at 40.1 s it has given up.
    guest->roomOpened();
    w.world.clock.advance(39.9);
    EXPECT_FALSE(guest->over());
    w.world.clock.advance(0.2);
    EXPECT_TRUE(guest->over());
    EXPECT_EQ(w.notice(), game.left(robin));
}

TEST(GameLink, TheOpponentLeavingAStartedMatchGivesADesertionWin)
{
    LinkWorld w;
    GameLink* link = w.link(Role::host);
    link->receive(joinedGuest);
    // Once the match has started, neither "declined" nor "gone" ends it; it takes the "bye" below.
    link->receive(parsed(R"({"t":"declined"})"));
    link->receive(parsed(R"({"t":"gone"})"));
    EXPECT_FALSE(link->over());
    w.play(1);
    link->receive(parsed(R"({"t":"bye"})"));
    EXPECT_TRUE(link->over());
    EXPECT_TRUE(link->deserted());
    EXPECT_EQ(w.scene->match().winner, GameSide::santa);
    // The win is read after one more frame, and that frame must not signal done again.
    w.play(0.1);
    ASSERT_EQ(w.reports.size(), 1U);
    EXPECT_EQ(w.reports[0].outcome, u"win"_s);
    EXPECT_EQ(w.reports[0].seconds, 1);
    EXPECT_EQ(w.dones, 1);
}

// A snapshot holding one unit of the host's with this id.
Message snapshotOf(int unitID)
{
    Message message = parsed(R"({"t":"s"})");
    message["u"] = Message::array({Message::array({unitID, 1, 0, 0, 500, 30, 30, 0})});
    return message;
}

TEST(GameLink, AGuestShowsTheNewestSnapshotOfAFrameAndTheEventsOfAll)
{
    LinkWorld w;
    GameLink* link = w.link(Role::guest);
    GameMatch& match = w.scene->match();
    // No step runs in this loop, so a hundred snapshots and a thousand hits pile up for a single
    // frame.
    for (int id = 1; id <= 100; ++id) {
        link->receive(snapshotOf(id));
        Message hits = parsed(R"({"t":"e","v":[]})");
        for (int i = 0; i < 10; ++i)
            hits["v"].push_back(Message::array({"i", 0}));
        link->receive(hits);
    }
    (void)match.takeEvents();
    link->step(match, 1.0 / 60);
    ASSERT_EQ(match.units.size(), 1U);
    EXPECT_EQ(match.units[0]->id, 100);
    int hits = 0;
    int spawned = 0;
    for (const GameEvent& event : match.takeEvents()) {
        hits += event.kind == GameEvent::Kind::iglooHit ? 1 : 0;
        spawned += event.kind == GameEvent::Kind::spawned ? 1 : 0;
    }
    EXPECT_EQ(spawned, 1) << "the units of the snapshots it replaced never showed";
    EXPECT_EQ(hits, int(mostEventEntries)) << "the events of a frame are bounded";

    link->step(match, 1.0 / 60);
    EXPECT_TRUE(match.takeEvents().empty()) << "nothing is applied twice";
}

TEST(GameLink, APeerThatFloodsIsDroppedAsOneThatLeft)
{
    LinkWorld w;
    GameLink* link = w.link(Role::guest);
    // The host's twenty messages a second, for ten minutes.
    for (int i = 0; i < 20 * 600; ++i) {
        link->receive(snapshotOf(1));
        w.world.clock.advance(0.05);
    }
    EXPECT_FALSE(link->over());

    // Two hundred a second.
    int sent = 0;
    // A message every 5 ms is ten times that pace, and fewer than 500 of them means the drop comes
    // within 2.5 s. The bound of 10,000 ends the loop if the link never gives up.
    while (!link->over() && sent < 10'000) {
        link->receive(snapshotOf(1));
        w.world.clock.advance(0.005);
        ++sent;
    }
    EXPECT_TRUE(link->over());
    EXPECT_LT(sent, 500);
    EXPECT_TRUE(link->deserted());
    EXPECT_EQ(w.scene->match().winner, GameSide::santa);
    EXPECT_EQ(w.dones, 1);
}

TEST(GameLink, ALostRoomEndsTheMatchWithNoWinnerAndNoReport)
{
    LinkWorld w;
    GameLink* link = w.link(Role::guest);
    link->receive(firstSnapshot);
    w.play(1);
    link->roomLost();
    // A second loss changes nothing: done is signalled once.
    link->roomLost();
    EXPECT_TRUE(link->over());
    EXPECT_FALSE(link->deserted());
    EXPECT_FALSE(w.scene->match().winner);
    EXPECT_EQ(w.notice(), strings(Language::en).errors.offline);
    EXPECT_EQ(w.dones, 1);
    // After the end neither quitting, a late snapshot that names a winner, nor further frames may
    // produce a report or a message.
    link->quit();
    link->receive(parsed(R"({"t":"s","w":1})"));
    w.play(1);
    EXPECT_TRUE(w.reports.empty());
    EXPECT_TRUE(w.sent.empty());
}

TEST(GameLink, QuittingReportsALossOnlyWhileUndecided)
{
    LinkWorld w;
    GameLink* link = w.link(Role::host);
    link->receive(joinedGuest);
    w.sent.clear();
    // The time is rounded to the nearest second in a report, so 2.58 s count as 3.
    w.play(2.6);
    link->quit();
    link->quit();
    ASSERT_EQ(w.reports.size(), 1U);
    EXPECT_EQ(w.reports[0].outcome, u"loss"_s);
    EXPECT_EQ(w.reports[0].seconds, 3); // 2.58 s
    EXPECT_EQ(w.sentTypes().back(), "bye");
    EXPECT_EQ(w.dones, 1);

    LinkWorld d;
    GameLink* decided = d.link(Role::host);
    decided->receive(joinedGuest);
    // Equal health on both sides would look like a draw, so the outcome has to come from the
    // winner passed to end().
    d.scene->match().army(GameSide::santa).hp = -5;
    d.scene->match().army(GameSide::krampus).hp = -5;
    d.scene->match().end(GameSide::krampus);
    d.play(0.1);
    // The frame above has already reported the loss, so quitting must not add another.
    decided->quit();
    ASSERT_EQ(d.reports.size(), 1U);
    EXPECT_EQ(d.reports[0].outcome, u"loss"_s); // the card names the winner: no draw

    // The answer shows the points while the link and its scene are there.
    std::optional<std::pair<int, bool>> shown;
    QObject::connect(decided, &GameLink::pointsChanged, [&](int points, bool tierUp) { shown = {points, tierUp}; });
    d.answer(-20, false);
    EXPECT_EQ(shown, (std::pair{-20, false}));
    // An answer can come after the player has left. The copy is called once scene and link are
    // destroyed, and must then return without touching either.
    const GameLink::Answered late = d.answer;
    d.scene.reset();
    d.owned.reset();
    late(5, true);
}

TEST(GameLink, BlockingHidesWithTheTicketAndFreezesTheMatch)
{
    LinkWorld w;
    GameLink* link = w.link(Role::host);
    link->receive(joinedGuest);
    w.play(1);
    w.sent.clear();
    link->block();
    // The second call must neither hide the player again nor send another "bye".
    link->block();
    EXPECT_EQ(w.hidden, (std::vector{u"Robin block T1"_s}));
    ASSERT_TRUE(w.scene->cards().finish()) << "the blocked card";
    EXPECT_EQ(w.scene->cards().finishButtons().size(), 1U);
    const double frozen = w.scene->match().time;
    w.play(1);
    EXPECT_EQ(w.scene->match().time, frozen);
    EXPECT_EQ(w.sentTypes(), (std::vector<std::string>{"bye"}));
    // A blocked match stays unreported, whether the player quits afterwards or the match gets a
    // winner.
    link->quit();
    w.scene->match().end(GameSide::santa);
    w.play(0.1);
    EXPECT_TRUE(w.reports.empty());
}

// The host and the guest on two real scenes, their messages passed through as a room would.
TEST(GameLink, TwoScenesPlayOneMatch)
{
    LinkWorld h;
    LinkWorld g;
    GameLink* host = h.link(Role::host);
    GameLink* guest = g.link(Role::guest);
    QObject::connect(
        host, &GameLink::sending, [&](const Message& message) { guest->receive(Message::parse(message.dump())); });
    QObject::connect(
        guest, &GameLink::sending, [&](const Message& message) { host->receive(Message::parse(message.dump())); });
    host->receive(joinedGuest);
    guest->receive(parsed(R"({"t":"joined","role":"guest"})"));
    EXPECT_EQ(host->peer().name, u"Mia"_s); // both profiles say Mia here
    const auto frames = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            h.play(1.0 / 60);
            g.play(1.0 / 60);
        }
    };
    // The guest starts only when the host's first snapshot arrives, so the scenes have to run for
    // a while.
    frames(0.5);
    EXPECT_TRUE(guest->started());

    g.scene->match().army(GameSide::santa).gold = 1000;
    h.scene->match().army(GameSide::krampus).gold = 1000;
    g.scene->orderUnit(UnitKind::heavy);
    frames(6);
    const GameMatch& hostMatch = h.scene->match();
    const GameMatch& guestMatch = g.scene->match();
    ASSERT_EQ(hostMatch.units.size(), 1U);
    EXPECT_EQ(hostMatch.units[0]->side, GameSide::krampus);
    ASSERT_EQ(guestMatch.units.size(), 1U);
    EXPECT_EQ(guestMatch.units[0]->side, GameSide::santa);
    EXPECT_EQ(guestMatch.units[0]->kind, UnitKind::heavy);
    // The guest sees the field mirrored: on a length of 1000 the host's 900 is the guest's 100.
    // The margin, 20 in that case, allows for the guest being a little behind, since snapshots
    // come ten times a second.
    EXPECT_NEAR(guestMatch.units[0]->x, hostMatch.length - hostMatch.units[0]->x, hostMatch.length * 0.02);
    EXPECT_NEAR(guestMatch.time, hostMatch.time, 0.25);

    // Only the host's match is ended by hand; the guest learns the winner from the deciding
    // snapshot and sees it mirrored, as krampus.
    h.scene->match().end(GameSide::santa);
    frames(0.5);
    EXPECT_EQ(guestMatch.winner, GameSide::krampus);
    ASSERT_EQ(h.reports.size(), 1U);
    ASSERT_EQ(g.reports.size(), 1U);
    EXPECT_EQ(h.reports[0].outcome, u"win"_s);
    EXPECT_EQ(g.reports[0].outcome, u"loss"_s);
    // Leaving after the decision closes the guest's link too, but is no desertion and brings no
    // second report.
    host->quit();
    EXPECT_TRUE(guest->over());
    EXPECT_FALSE(guest->deserted());
    EXPECT_EQ(g.reports.size(), 1U);
}

} // namespace
} // namespace nivola::play
