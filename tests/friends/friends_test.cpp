/*
 * Checks the friends service end to end: when it syncs, how replies change its lists, how its
 * delivery queue survives restarts, and what its calls post. A test sets the server's reply, makes
 * the service with start(), which syncs at once while signed in, and lets settle() wait for that
 * sync before it reads the results. The server's record of requests shows how many syncs went out
 * and what they carried, and the kept events show what was reported. The defaults outlive the
 * service, so dropping it and calling start() again stands for the next run of the program.
 */
#include "friends/friends.h"
#include "friends/layer.h"
#include "friends_fixtures.h"
#include "support/layer.h"

#include "network/account.h"
#include "network/network_fixtures.h"
#include "network/request_runner.h"
#include "network/server_api.h"
#include "platform/defaults.h"
#include "support/given_desktop.h"
#include "support/http_server.h"
#include "support/manual_clock.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace nivola::friends {
namespace {

using namespace Qt::StringLiterals;
using test::finish;
using test::HttpServer;

// The sender goes into the JSON without escaping, so it must hold no quotes or backslashes. The
// cargo is a lone note, which is enough for the delivery to be queued.
QByteArray delivery(qint64 id, const char* from = "Ana")
{
    return R"({"id":)" + QByteArray::number(id) + R"(,"from":")" + from + R"(","cargo":{"note":"hi"}})";
}

// Takes the deliveries already joined by commas and without brackets. The 5 invites differ from
// the 20 the service starts with, so a test can tell that a reply was taken in.
QByteArray overviewWith(const QByteArray& deliveries)
{
    return R"({"friends":[],"requests":[],"invitesLeft":5,"deliveries":[)" + deliveries + "]}";
}

// The friends service against a real server on 127.0.0.1, signed in, on a clock the test steps.
class FriendsTest : public ::testing::Test {
protected:
    FriendsTest()
        : m_fixture(m_clock)
        , m_runner(RequestRunner::Hosts{m_server.base(), std::nullopt}, m_clock, m_fixture.events)
        , m_api(m_runner, m_fixture.events)
    {
        QDir().mkpath(m_folder.path());
        QFile file(m_folder.filePath(u"account.json"_s));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"token":"tok"})");
        file.close();
        m_account = std::make_unique<Account>(file.fileName(), m_api);
        // Every start() syncs at once, so a valid reply has to be in place before a test begins. A
        // test that needs another reply sets it before start().
        m_server.respond("/api/friends", {200, emptyOverview});
    }

    Defaults& defaults() { return m_fixture.defaults; }

    // Makes a new service on the same account, defaults and server. The new one is built before
    // the assignment destroys the old one, so a test that plays a restart resets m_friends first;
    // otherwise two services would briefly run side by side.
    Friends& start()
    {
        m_friends = std::make_unique<Friends>(
            Friends::Services{m_api, *m_account, defaults(), m_clock, m_screen, m_fixture.events});
        return *m_friends;
    }

    // Waits for the sync under way to end.
    void settle() const
    {
        // Needs start() first, because it reads m_friends. It returns at once when no sync is
        // under way, so it does not prove that a sync took place; the request counts do that.
        EXPECT_TRUE(test::waitUntil([&] { return !m_friends->syncing(); }));
    }

    std::size_t requestsTo(const QByteArray& path) const
    {
        return std::size_t(std::ranges::count_if(
            m_server.requests(), [&](const HttpServer::Request& request) { return request.path() == path; }));
    }

    // Needs at least one request on the server. It reads the newest one of any path, so a call
    // that is followed by a sync shows the body of the sync here.
    ParsedJson lastBody() const { return ParsedJson::parse(m_server.requests().back().body.toStdString()); }

    std::vector<test::KeptEvents::Event> eventsNamed(const QString& name) const
    {
        std::vector<test::KeptEvents::Event> found;
        for (const auto& event : m_fixture.events.events())
            if (event.name == name)
                found.push_back(event);
        return found;
    }

    // The members are built in this order and destroyed in reverse. The clock comes before the
    // fixture and the runner that use it, the server before the runner that takes its address, and
    // the service last, so that it goes before everything it refers to.
    test::ManualClock m_clock;
    test::EventsFixture m_fixture;
    HttpServer m_server;
    RequestRunner m_runner;
    ServerAPI m_api;
    QTemporaryDir m_folder;
    std::unique_ptr<Account> m_account;
    test::GivenScreen m_screen;
    std::unique_ptr<Friends> m_friends;
};

TEST_F(FriendsTest, SyncsAtStartEvery900SecondsAndAfterAWakeWhileSignedIn)
{
    Friends& friends = start();
    EXPECT_EQ(friends.invitesLeft(), 20) << "until the first reply";
    ASSERT_TRUE(m_server.waitForRequests(1));
    settle();
    EXPECT_EQ(friends.invitesLeft(), 5);
    EXPECT_TRUE(friends.syncedAt());
    const ParsedJson body = lastBody();
    EXPECT_EQ(body.at("items"), 3);
    EXPECT_EQ(body.at("token"), "tok");

    // The two steps pin the interval from both sides: nothing is sent at 899 s, and the second
    // sync goes out at 900 s.
    m_clock.advance(899);
    EXPECT_EQ(m_server.requests().size(), 1u);
    m_clock.advance(1);
    ASSERT_TRUE(m_server.waitForRequests(2));
    settle();
    m_screen.wake();
    ASSERT_TRUE(m_server.waitForRequests(3));
    settle();

    m_account->forget();
    // An hour spans four intervals of 900 s. Neither these, nor the wake, nor the direct call
    // below may reach the server, and the direct call must still finish rather than hang.
    m_clock.advance(3600);
    m_screen.wake();
    auto task = friends.sync();
    finish(task);
    EXPECT_EQ(m_server.requests().size(), 3u) << "no sync without the account";
}

TEST_F(FriendsTest, AWatchSyncsEvery10SecondsUntil900SecondsAfterItsLastCall)
{
    Friends& friends = start();
    settle();
    const std::size_t first = m_server.requests().size();
    // Turning the watch on syncs at once, which is the 1 in the sum below; the 30 steps of 10 s
    // bring the other 30.
    friends.watchClosely(true);
    settle();
    for (int tick = 0; tick < 30; ++tick) {
        m_clock.advance(10);
        // Each sync has to end before the next step, because a sync that comes due while one is
        // under way is dropped and the count would fall short.
        settle();
    }
    EXPECT_EQ(m_server.requests().size(), first + 1 + 30);
    friends.watchClosely(true); // 300 s after the first
    settle();
    const std::size_t renewed = m_server.requests().size();
    // Counted from the start of the service, the second call comes at 300 s and holds the watch
    // until 1200 s. These 95 steps reach 1250 s: the 90 from 310 to 1200 s sync, the last five do
    // not.
    for (int tick = 0; tick < 95; ++tick) {
        m_clock.advance(10);
        settle();
    }
    // 90 quick syncs; the 900 s sync fell on one of them and was dropped as the second at once.
    EXPECT_EQ(m_server.requests().size(), renewed + 90);
    // 1250 s and 550 s make 1800 s, the second regular interval, so exactly one more sync is due.
    m_clock.advance(550);
    settle();
    EXPECT_EQ(m_server.requests().size(), renewed + 91) << "the 900 s syncs go on";
    friends.watchClosely(true);
    settle();
    friends.watchClosely(false);
    const std::size_t off = m_server.requests().size();
    // With the watch still on, 100 s would bring ten syncs. The next regular one is not due before
    // 2700 s.
    m_clock.advance(100);
    EXPECT_EQ(m_server.requests().size(), off);
}

TEST_F(FriendsTest, AReplyReplacesTheListsAndMergesOnlyNewDeliveries)
{
    // Delivery 7 is in the store and in the reply under different senders, so the sender shows
    // which copy was kept. Delivery 8 is only in the reply.
    defaults().setData(u"trainQueue"_s, "[" + delivery(7, "Old") + "]");
    m_server.respond("/api/friends",
        {200,
            R"({"name":"Me","friends":[{"id":"f1","name":"Ana","online":true,"macs":[]}],
            "macs":[{"id":"mac:a","name":"Air","online":true,"this":true}],
            "invited":[{"id":3,"email":"gio@example.org","sent":"Dec 1"}],
            "requests":[{"id":4,"from":"Bo"}],"invitesLeft":2,
            "deliveries":[)"
                + delivery(7, "New") + "," + delivery(8) + "]}"});
    Friends& friends = start();
    // This is read before settle() lets the reply in, so the one delivery can only come from the
    // store.
    EXPECT_EQ(friends.queue().size(), 1u) << "restored";
    settle();

    EXPECT_EQ(friends.name(), u"Me"_s);
    ASSERT_EQ(friends.friends().size(), 1u);
    // An empty "macs" list is kept as a list that is there but empty. That is not the same as no
    // list: destinations() leaves out a friend with an empty one and lists a friend without one.
    EXPECT_TRUE(friends.friends()[0].macs && friends.friends()[0].macs->empty());
    EXPECT_EQ(friends.macs().size(), 1u);
    EXPECT_EQ(friends.invited().size(), 1u);
    EXPECT_EQ(friends.requests(), (std::vector<FriendRequest>{{4, u"Bo"_s}}));
    EXPECT_EQ(friends.invitesLeft(), 2);
    ASSERT_EQ(friends.queue().size(), 2u);
    EXPECT_EQ(friends.queue()[0].from, u"Old"_s) << "the queued copy stays";
    EXPECT_EQ(friends.queue()[1].id, 8);
    ASSERT_EQ(eventsNamed(u"deliveries picked up"_s).size(), 1u);
    // The event counts the deliveries listed, 7 and 8, although only 8 was added to the queue.
    EXPECT_EQ(eventsNamed(u"deliveries picked up"_s)[0].properties.value(u"count"_s), 2);
    EXPECT_EQ(readQueue(*defaults().data(u"trainQueue"_s)), friends.queue());

    // Without "name", "macs" and "invited" those are nothing and empty.
    m_server.respond("/api/friends", {200, emptyOverview});
    auto again = friends.sync();
    finish(again);
    EXPECT_FALSE(friends.name());
    EXPECT_TRUE(friends.macs().empty());
    EXPECT_TRUE(friends.invited().empty());
    // The three lists above follow the reply, but the queue does not: deliveries the server no
    // longer lists stay until they are brought.
    EXPECT_EQ(friends.queue().size(), 2u);
    EXPECT_EQ(eventsNamed(u"deliveries picked up"_s).size(), 1u) << "none for no deliveries";
}

TEST_F(FriendsTest, ADeliveryBroughtIsNeverQueuedAgainAcrossRuns)
{
    m_server.respond("/api/friends", {200, overviewWith(delivery(8))});
    Friends& friends = start();
    settle();
    ASSERT_EQ(friends.queue().size(), 1u);
    EXPECT_EQ(friends.queue().front().id, 8);
    friends.removeDelivery(8);
    EXPECT_TRUE(friends.queue().empty());

    // The server goes on listing 8. Its id has to be remembered after the removal, or each sync
    // would bring the same delivery again.
    auto again = friends.sync();
    finish(again);
    EXPECT_TRUE(friends.queue().empty());

    // The old service goes first, so the new one can know of 8 only through what was saved in the
    // defaults.
    m_friends.reset();
    Friends& next = start();
    settle();
    EXPECT_TRUE(next.queue().empty()) << "the next run remembers it too";
}

// A delivery with nothing left after the bounds, or listed empty, would stand at the head of the
// queue for good: it is taken as brought, from the server and from the stored queue.
TEST_F(FriendsTest, ADeliveryWithNothingToBringIsTakenAsBrought)
{
    defaults().setData(u"trainQueue"_s, R"([{"id":2,"from":"Bo","cargo":{}},)" + delivery(6) + "]");
    // Delivery 3 is listed empty, 4 holds nothing but a snowman that the bounds leave nothing of,
    // and 5 has a note. Only 5 may join the stored 6, behind it.
    const QByteArray listed = R"({"id":3,"from":"Ana","cargo":{}},)"
                              R"({"id":4,"from":"Ana","cargo":{"snowman":{"radii":[200]}}},)"
        + delivery(5);
    m_server.respond("/api/friends", {200, overviewWith(listed)});
    Friends& friends = start();
    ASSERT_EQ(friends.queue().size(), 1u) << "the stored empty one is dropped";
    settle();
    const auto ids = [&] {
        std::vector<qint64> queued;
        for (const Delivery& each : friends.queue())
            queued.push_back(each.id);
        return queued;
    };
    EXPECT_EQ(ids(), (std::vector<qint64>{6, 5}));
    EXPECT_EQ(readQueue(*defaults().data(u"trainQueue"_s)), friends.queue());

    auto again = friends.sync();
    finish(again);
    EXPECT_EQ(ids(), (std::vector<qint64>{6, 5})) << "listed again, still not queued";
}

// What reached the user leaves its delivery at once, saved: the next run brings only the rest,
// and the delivery goes once nothing is left.
TEST_F(FriendsTest, WhatArrivedLeavesItsDeliveryAcrossRuns)
{
    m_server.respond("/api/friends",
        {200,
            overviewWith(R"({"id":9,"from":"Ana","cargo":{"note":"hi","snowman":{"radii":[24,17]},)"
                         R"("tree":{"look":{"level":2},"seed":4}}})")});
    Friends& friends = start();
    settle();
    // Only the snowman is taken out. The tree and the note have not arrived yet, so the delivery
    // keeps its place in the queue.
    friends.arrived(9, Friends::Arrived::snowman);
    friends.arrived(8, Friends::Arrived::tree); // not queued: nothing changes
    ASSERT_EQ(friends.queue().size(), 1u);
    EXPECT_FALSE(friends.queue()[0].cargo.snowman);
    EXPECT_TRUE(friends.queue()[0].cargo.tree && friends.queue()[0].cargo.note);

    m_friends.reset();
    Friends& next = start();
    settle();
    ASSERT_EQ(next.queue().size(), 1u);
    // The server still lists delivery 9 with its snowman. If the listed copy won over the stored
    // one, the user would get the snowman a second time.
    EXPECT_EQ(next.queue()[0].cargo, (Cargo{u"hi"_s, SentTree{{2, std::nullopt, {}}, 4}, std::nullopt}))
        << "stored without the snowman; the listed copy does not replace it";
    next.arrived(9, Friends::Arrived::note);
    // This takes the last part, so the delivery leaves the queue and its id counts as brought,
    // which the sync below confirms while 9 is still listed.
    next.arrived(9, Friends::Arrived::tree);
    EXPECT_TRUE(next.queue().empty());
    auto again = next.sync();
    finish(again);
    EXPECT_TRUE(next.queue().empty()) << "brought";
}

// The queue holds 200 deliveries, from the store and from the server; the ids of the last 200
// brought are kept, an older one may be queued again.
TEST_F(FriendsTest, TheQueueAndTheDeliveriesBroughtAreBounded)
{
    // Both ends are included and commas go only between entries, so 1 and 3 give the deliveries 1,
    // 2 and 3.
    const auto deliveries = [](qint64 first, qint64 last) {
        QByteArray list;
        for (qint64 id = first; id <= last; ++id)
            list += (list.isEmpty() ? "" : ",") + delivery(id);
        return list;
    };
    // The store holds one more than fits, so 201 is cut off. The 99 deliveries in the reply then
    // find the queue full, and 200 stays the last.
    defaults().setData(u"trainQueue"_s, "[" + deliveries(1, 201) + "]");
    m_server.respond("/api/friends", {200, overviewWith(deliveries(202, 300))});
    Friends& friends = start();
    settle();
    ASSERT_EQ(friends.queue().size(), 200u);
    EXPECT_EQ(friends.queue().back().id, 200) << "full: nothing more is queued";

    // Afterwards the ids brought are exactly 1 to 200, the most that are kept, with 1 as the
    // oldest.
    for (qint64 id = 1; id <= 200; ++id)
        friends.removeDelivery(id);
    m_server.respond("/api/friends", {200, overviewWith(delivery(1) + "," + delivery(301))});
    auto listed = friends.sync();
    finish(listed);
    ASSERT_EQ(friends.queue().size(), 1u) << "1 was brought";
    // Bringing 301 makes one id too many and pushes out 1. At the next sync 301 is still known,
    // while 1 counts as new and is queued again.
    friends.removeDelivery(301);
    auto relisted = friends.sync();
    finish(relisted);
    ASSERT_EQ(friends.queue().size(), 1u);
    EXPECT_EQ(friends.queue()[0].id, 1) << "past the 200 kept, it is queued again";
}

TEST_F(FriendsTest, AFailedSyncIsReportedAndChangesNothing)
{
    m_server.respond("/api/friends", {200, R"({"friends":[{"id":"f1","name":"Ana","online":true}],
        "requests":[],"invitesLeft":4,"deliveries":[]})"});
    Friends& friends = start();
    settle();
    // The cases are a server error, a reply without "deliveries", one with a text where "online"
    // needs a boolean, and one that is no JSON. The second and third carry other friends than the
    // first reply, so taking over even a part of them would show.
    const std::vector<HttpServer::Response> failures{
        {500, R"({"error":"down"})"},
        {200, R"({"friends":[],"requests":[],"invitesLeft":4})"},
        {200, R"({"friends":[{"id":"f2","name":"Bo","online":"yes"}],"requests":[],"invitesLeft":1,"deliveries":[]})"},
        {200, "not json"},
    };
    for (const HttpServer::Response& failure : failures) {
        m_server.respond("/api/friends", failure);
        // sync() reports its failure as an event and does not throw, unlike the calls that change
        // something, so finish() has to return normally here.
        auto task = friends.sync();
        finish(task);
        EXPECT_FALSE(friends.syncing());
        EXPECT_EQ(friends.friends().size(), 1u) << failure.body.toStdString();
        EXPECT_EQ(friends.invitesLeft(), 4);
    }
    std::size_t reports = 0;
    for (const auto& event : eventsNamed(u"error"_s))
        reports += event.properties.value(u"where"_s) == u"friends sync"_s ? 1 : 0;
    EXPECT_EQ(reports, failures.size());
}

TEST_F(FriendsTest, AReplyThatComesAfterTheAccountLeftOrARestartIsDropped)
{
    // The held reply reaches the service only after release(), which leaves time to change the
    // account while the sync waits for it.
    m_server.respond("/api/friends", HttpServer::Response::heldBack({200, overviewWith(delivery(5, "Old"))}));
    Friends& friends = start();
    ASSERT_TRUE(m_server.waitForRequests(1));
    m_account->forget();
    m_server.release();
    // The condition is never true, so this just runs events for 300 ms and gives the late reply
    // its chance to arrive. Without it the check of the queue would prove nothing.
    test::waitUntil([&] { return false; }, 300);
    EXPECT_TRUE(friends.queue().empty());
    EXPECT_EQ(m_server.requests().back().path(), "/api/friends") << "a sync follows the answer";

    m_server.respond("/api/friends", HttpServer::Response::heldBack({200, overviewWith(delivery(6, "Stale"))}));
    m_account = std::make_unique<Account>(m_folder.filePath(u"account.json"_s), m_api);
    QFile file(m_folder.filePath(u"account.json"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"token":"tok"})");
    file.close();
    m_account = std::make_unique<Account>(file.fileName(), m_api);
    m_friends.reset();
    Friends& restarted = start();
    ASSERT_TRUE(m_server.waitForRequests(2));
    restarted.stopSyncing();
    // The new reply is set only once the held request has reached the server and before syncing
    // starts again, so request 2 gets "Stale" and request 3 gets "Fresh".
    m_server.respond("/api/friends", {200, overviewWith(delivery(9, "Fresh"))});
    restarted.startSyncing();
    ASSERT_TRUE(m_server.waitForRequests(3));
    settle();
    // The old reply is let go last, when the newer one is already taken in. It belongs to the
    // syncing that was stopped, so delivery 6 must not join 9.
    m_server.release();
    test::waitUntil([&] { return false; }, 300);
    ASSERT_EQ(restarted.queue().size(), 1u);
    EXPECT_EQ(restarted.queue()[0].id, 9);
}

TEST_F(FriendsTest, EachCallPostsItsBodyAndChangesOnlyOnSuccess)
{
    m_server.respond("/api/friends", {200, R"({"friends":[{"id":"f1","name":"Ana","online":true},
        {"id":"f2","name":"Bo","online":false}],"macs":[{"id":"mac:a","name":"Air","online":true,"this":true}],
        "invited":[{"id":42,"email":"gio@example.org","sent":"Dec 1"}],"requests":[{"id":4,"from":"Bo"}],
        "invitesLeft":0,"deliveries":[]})"});
    Friends& friends = start();
    settle();
    const auto syncs = [&] { return requestsTo("/api/friends"); };

    m_server.respond("/api/friends/name", {200, R"({"name":"Me"})"});
    // The name is posted as typed, with its space, but the name in the server's reply is the one
    // kept and stored. The rename below follows the same rule.
    auto named = friends.setName(u"Me "_s);
    finish(named);
    EXPECT_EQ(lastBody().at("name"), "Me ");
    EXPECT_EQ(friends.name(), u"Me"_s);
    EXPECT_EQ(defaults().text(u"friendName"_s), u"Me"_s);

    m_server.respond("/api/friends/mac", {200, R"({"name":"Studio"})"});
    auto renamed = friends.renameMac(u"mac:a"_s, u"Studio "_s, u"friends"_s);
    EXPECT_EQ(finish(renamed), u"Studio"_s);
    EXPECT_EQ(lastBody().at("id"), "mac:a");
    EXPECT_EQ(friends.macs()[0].name, u"Studio"_s);

    m_server.respond("/api/friends/uninvite", {200, R"({"ok":true})"});
    auto uninvited = friends.uninvite(42);
    finish(uninvited);
    EXPECT_EQ(lastBody().at("id"), "42") << "the number as text";
    EXPECT_TRUE(friends.invited().empty());

    // The status is 200, yet the call fails: success needs "ok" to be true. Neither false nor a
    // missing "ok" may take the friend off the list.
    m_server.respond("/api/friends/remove", {200, R"({"ok":false})"});
    auto refused = friends.remove(u"f1"_s);
    EXPECT_THROW(finish(refused), ServerError) << "ok false fails";
    EXPECT_EQ(friends.friends().size(), 2u);
    m_server.respond("/api/friends/remove", {200, "{}"});
    auto unread = friends.remove(u"f1"_s);
    EXPECT_THROW(finish(unread), ServerError);
    m_server.respond("/api/friends/remove", {200, R"({"ok":true})"});
    auto removed = friends.remove(u"f1"_s);
    finish(removed);
    EXPECT_EQ(friends.friends().size(), 1u);

    // A failed invite sends no sync, a successful one is followed by exactly one; the count of
    // syncs before the calls tells the two apart.
    const std::size_t before = syncs();
    m_server.respond("/api/friends/invite", {500, R"({"error":"no"})"});
    auto failed = friends.invite(u"bo@example.org"_s);
    EXPECT_THROW(finish(failed), ServerError);
    EXPECT_EQ(syncs(), before);
    m_server.respond("/api/friends/invite", {200, R"({"emailed":true})"});
    auto invited = friends.invite(u"bo@example.org"_s);
    EXPECT_TRUE(finish(invited));
    EXPECT_EQ(friends.invitesLeft(), 0);
    EXPECT_EQ(syncs(), before + 1);

    m_server.respond("/api/friends/answer", {200, R"({"ok":true})"});
    auto answered = friends.answer(4, true);
    finish(answered);
    // The sync that follows is the newest request, so the answer is the one before it. The raw
    // text is compared, which also fixes the order of the fields.
    EXPECT_TRUE(m_server.requests()[m_server.requests().size() - 2].body.startsWith(R"({"id":4,"accept":true,)"));
    EXPECT_EQ(m_server.requests().back().path(), "/api/friends") << "a sync follows the answer";

    m_server.respond("/api/friends/send", {200, R"({"ok":true})"});
    // The part behind the bar names one computer of friend f1, which the event reports as
    // "toFriendMac". Without a card the body leaves the field out, while the event says "none".
    auto sent = friends.send(Cargo{u"hi"_s, {}, {}}, u"f1|m1"_s, std::nullopt);
    finish(sent);
    EXPECT_EQ(lastBody().at("cargo"), ParsedJson::parse(R"({"note":"hi"})"));
    EXPECT_FALSE(lastBody().contains("card"));
    ASSERT_EQ(eventsNamed(u"train sent"_s).size(), 1u);
    EXPECT_EQ(eventsNamed(u"train sent"_s)[0].properties,
        (QVariantMap{{u"tree"_s, false}, {u"snowman"_s, false}, {u"note"_s, true}, {u"toMac"_s, false},
            {u"toFriendMac"_s, true}, {u"card"_s, u"none"_s}}));
    for (const auto& request : m_server.requests())
        EXPECT_TRUE(ParsedJson::parse(request.body.toStdString()).contains("token")) << request.target.toStdString();
}

TEST_F(FriendsTest, DestinationsListFriendsTheirComputersAndTheOtherOwnComputers)
{
    m_server.respond("/api/friends", {200, R"({"friends":[{"id":"A","name":"Al","online":false},
        {"id":"f1","name":"Ana","online":true,"macs":[{"id":"m1","name":"Studio","online":false},
        {"id":"m2","name":"Air","online":true}]},{"id":"f3","name":"Cy","online":true,"macs":[]}],
        "macs":[{"id":"a","name":"Here","online":true,"this":true},{"id":"b","name":"Laptop","online":true,"this":false}],
        "requests":[],"invitesLeft":1,"deliveries":[]})"});
    Friends& friends = start();
    settle();
    // Al has no list of computers and stands for himself. Ana is replaced by her two, each with
    // its own online state, so Studio is offline although she is online. Cy's list is empty and
    // gives nothing, and of the own computers the one marked "this" is left out.
    const std::vector<Friend> expected{{u"A"_s, u"Al"_s, false, {}}, {u"f1|m1"_s, u"Ana · Studio"_s, false, {}},
        {u"f1|m2"_s, u"Ana · Air"_s, true, {}}, {u"b"_s, u"Laptop"_s, true, {}}};
    EXPECT_EQ(friends.destinations(), expected);
}

TEST_F(FriendsTest, SavingNeverLosesTheStoredQueue)
{
    // The stored entry has an id but no sender or cargo, so it cannot be read as a delivery. Its
    // bytes must survive under another key before the new queue is saved over them.
    defaults().setData(u"trainQueue"_s, "[{\"id\":1}]");
    m_server.respond("/api/friends", {200, overviewWith(delivery(3))});
    Friends& friends = start();
    settle();
    EXPECT_EQ(defaults().data(u"trainQueueUnread"_s), QByteArray("[{\"id\":1}]")) << "kept aside";
    ASSERT_EQ(friends.queue().size(), 1u);
    const QByteArray stored = *defaults().data(u"trainQueue"_s);

    // No delivery 99 is queued, so the stored bytes must come out the same.
    friends.removeDelivery(99);
    EXPECT_EQ(defaults().data(u"trainQueue"_s), stored) << "saved, unchanged";
}

} // namespace
} // namespace nivola::friends
