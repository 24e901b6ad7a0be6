/*
 * Checks the two connections around a match: the room, which reconnects after a drop, and the
 * queue, which waits for an opponent and ends with a single answer. Both talk to a local play
 * server over real sockets, with their waits on a stepped clock. Results come back through
 * callbacks that the tests count or record, so a callback that comes twice or after a close is
 * caught. Close codes seen by the server show which side ended the connection and how.
 */
#include "play/play_room.h"

#include "play/layer.h"
#include "play/play_queue.h"
#include "play_server.h"
#include "support/manual_clock.h"

#include <QTcpServer>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace nivola::play {
namespace {

using namespace Qt::StringLiterals;

// Its callbacks hold a pointer to this world, so it must outlive the rooms it makes; the tests
// declare it first for that reason.
struct RoomWorld {
    std::unique_ptr<PlayRoom> room(const QUrl& base, const QString& id = u"m1"_s)
    {
        auto made = std::make_unique<PlayRoom>(base, id, u"T1"_s, clock);
        // Kept as dumped text, so a received message compares directly with a JSON literal.
        made->received = [this](const Message& message) { received.push_back(message.dump()); };
        made->lost = [this] { ++losses; };
        made->replaced = [this] { ++replacements; };
        return made;
    }

    test::ManualClock clock;
    PlayServer play;
    std::vector<std::string> received;
    int losses = 0;
    int replacements = 0;
};

// A port on which nothing listens, so every connection is refused at once.
QUrl refusingBase()
{
    // The port is free again when this goes out of scope on return, and its number is read while
    // it is still held.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    return QUrl(u"ws://127.0.0.1:%1"_s.arg(closed.serverPort()));
}

TEST(PlayRoom, RetriesEveryTwoSecondsAndIsLostOnceAtTwenty)
{
    RoomWorld w;
    auto room = w.room(refusingBase());
    room->connect();
    int attempts = 1;
    // The bound of 30 ends the loop if the loss is never reported; 11 attempts are expected.
    while (w.losses == 0 && attempts < 30) {
        // A refusal comes through a real socket, so the attempt has to end before the clock is
        // stepped to the next one.
        ASSERT_TRUE(test::waitUntil([&] { return !room->connected(); }, 10'000));
        // The attempt at 20 s ends in the loss instead of another wait, so it must not be followed
        // by a further step and count.
        if (w.losses)
            break;
        w.clock.advance(PlayRoom::retryDelay);
        ++attempts;
    }
    EXPECT_EQ(attempts, 11); // at 0, 2, … 20 s
    EXPECT_EQ(w.losses, 1);
    EXPECT_TRUE(room->closed());
    // Time for five more retries, which must neither happen nor report the loss again.
    w.clock.advance(10);
    EXPECT_EQ(w.losses, 1);
    EXPECT_EQ(w.replacements, 0);
}

TEST(PlayRoom, PassesObjectsOnAndComesBackWhileItHeardLately)
{
    RoomWorld w;
    auto room = w.room(w.play.base());
    room->connect();
    ASSERT_TRUE(w.play.waitForClients(1));
    EXPECT_EQ(w.play.last().url.path(), u"/match/m1"_s);
    EXPECT_EQ(QUrlQuery(w.play.last().url).queryItemValue(u"ticket"_s), u"T1"_s);
    // Longer than the 20 s after which a room is lost. The frame heard next restarts that count,
    // so the drop at 35 s comes only 5 s into it.
    w.clock.advance(30);
    // An array is no message. It is sent ahead of the object, so when the object is here and
    // alone, the array was dropped.
    w.play.sendText(u"[1]"_s);
    w.play.sendText(uR"({"t":"s"})"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !w.received.empty(); }, 10'000));
    EXPECT_EQ(w.received, std::vector<std::string>{R"({"t":"s"})"});

    // Heard 5 s before the drop: it comes back on the same address.
    w.clock.advance(5);
    // An ordinary server error code, unlike the replaced closure, leaves the room free to come
    // back.
    w.play.closeLast(1011);
    ASSERT_TRUE(test::waitUntil([&] { return !room->connected(); }, 10'000));
    w.clock.advance(PlayRoom::retryDelay);
    ASSERT_TRUE(w.play.waitForClients(2));
    EXPECT_EQ(w.play.last().url, w.play.at(0).url);

    // Sent after the reconnect, so its arrival shows that the room writes to the new socket and
    // not to the dropped one.
    room->send(Message{{"t", "c"}, {"do", "slot"}});
    ASSERT_TRUE(test::waitUntil([&] { return !w.play.last().texts.empty(); }, 10'000));
    room->close();
    // A second close has no effect: the code stays the normal one and no callback runs.
    room->close();
    ASSERT_TRUE(test::waitUntil([&] { return w.play.last().closeCode != -1; }, 10'000));
    EXPECT_EQ(w.play.last().closeCode, PlaySocket::normalClosure);
    w.clock.advance(60);
    EXPECT_EQ(w.play.count(), 2U);
    // Neither count can go below zero, so a sum of zero means both are zero.
    EXPECT_EQ(w.losses + w.replacements, 0);
}

TEST(PlayRoom, AReplacedRoomNeverComesBack)
{
    RoomWorld w;
    auto room = w.room(w.play.base());
    room->connect();
    ASSERT_TRUE(w.play.waitForClients(1));
    w.play.closeLast(PlaySocket::replacedClosure);
    ASSERT_TRUE(test::waitUntil([&] { return w.replacements == 1; }, 10'000));
    // Five retry delays pass without a second connection, and being replaced is not also reported
    // as a loss.
    w.clock.advance(10);
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(w.play.count(), 1U);
    EXPECT_EQ(w.losses, 0);
    EXPECT_TRUE(room->closed());
}

TEST(PlayRoom, ARoomClosedFromItsCallbackOrBeforeConnectingStaysClosed)
{
    RoomWorld w;
    auto early = w.room(w.play.base());
    // Closing before the first connect is final, so the connect that follows must do nothing.
    early->close();
    early->connect();
    EXPECT_FALSE(early->connected());

    auto room = w.room(w.play.base());
    // The room is closed while it is still delivering a message, so it has to cope with its own
    // state changing under the callback.
    room->received = [&](const Message&) { room->close(); };
    room->connect();
    ASSERT_TRUE(w.play.waitForClients(1));
    w.play.sendText(u"{}"_s);
    ASSERT_TRUE(test::waitUntil([&] { return w.play.last().closeCode != -1; }, 10'000));
    EXPECT_EQ(w.play.last().closeCode, PlaySocket::normalClosure);

    // An id that is not one plain segment never reaches the server.
    auto odd = w.room(w.play.base(), u"../door"_s);
    odd->connect();
    // The loss is reported inside connect itself, with no wait and no retry. Joined to the base,
    // "../door" would have pointed at a different path.
    EXPECT_EQ(w.losses, 1);
    EXPECT_EQ(w.play.count(), 1U);
}

TEST(PlayQueue, ReadsTheMatchMessage)
{
    struct Case {
        const char* message;
        std::optional<PlayQueue::Found> found;
    };
    // A bot is true or the number 1, while the text "true" and the number 2 are not. The role has
    // to be exactly "host", an avatar of 7.9 is cut to 7, and one given as text is dropped. A
    // missing name or another type gives nothing at all.
    const std::vector<Case> cases = {
        {R"({"t":"match","name":"Holly","bot":true})", PlayQueue::Found{u"Holly"_s, true, false, {}, {}, {}, {}}},
        {R"({"t":"match","name":"Kim","bot":"true","match":"m","ticket":"t","role":"host","av":7.9,"p":3})",
            PlayQueue::Found{u"Kim"_s, false, true, u"m"_s, u"t"_s, 7, 3}},
        {R"({"t":"match","name":"Kim","bot":2,"role":"HOST","av":"7"})",
            PlayQueue::Found{u"Kim"_s, false, false, {}, {}, {}, {}}},
        {R"({"t":"match","name":"Kim","bot":1})", PlayQueue::Found{u"Kim"_s, true, false, {}, {}, {}, {}}},
        {R"({"t":"match","bot":true})", std::nullopt},
        {R"({"t":"wait","name":"Kim"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::optional<PlayQueue::Found> found = PlayQueue::read(Message::parse(c.message));
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->name, c.found->name);
        EXPECT_EQ(found->bot, c.found->bot);
        EXPECT_EQ(found->host, c.found->host);
        EXPECT_EQ(found->match, c.found->match);
        EXPECT_EQ(found->ticket, c.found->ticket);
        EXPECT_EQ(found->avatar, c.found->avatar);
        EXPECT_EQ(found->player, c.found->player);
    }
}

TEST(PlayQueue, EndsWithOneAnswer)
{
    struct Case {
        std::optional<QString> frame; // none: the server closes with 4000
        const char* outcome;
    };
    // A bot needs neither match nor ticket, but a human opponent with an empty ticket cannot be
    // joined, so that answer counts as a failure.
    const std::vector<Case> cases = {
        {uR"({"t":"match","name":"Holly","bot":true})"_s, "found"},
        {uR"({"t":"match","name":"Kim","match":"m","ticket":""})"_s, "failed"},
        {std::nullopt, "replaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        // A queue is finished after its one answer, so each case gets a new one with its own
        // server and clock.
        test::ManualClock clock;
        PlayServer play;
        PlayQueue queue(play.base(), u"Q1"_s, clock);
        std::vector<std::string> outcomes;
        queue.found = [&](const PlayQueue::Found&) { outcomes.emplace_back("found"); };
        queue.failed = [&] { outcomes.emplace_back("failed"); };
        queue.replaced = [&] { outcomes.emplace_back("replaced"); };
        queue.connect();
        ASSERT_TRUE(play.waitForClients(1));
        EXPECT_EQ(play.last().url.path(), u"/queue"_s);
        play.sendText(uR"({"t":"match"})"_s); // no name: still waiting
        if (c.frame)
            play.sendText(*c.frame);
        else
            play.closeLast(PlaySocket::replacedClosure);
        ASSERT_TRUE(test::waitUntil([&] { return !outcomes.empty(); }, 10'000));
        // Leaves time for a second outcome, which the exact comparison below would catch.
        test::waitUntil([] { return false; }, 100);
        EXPECT_EQ(outcomes, std::vector<std::string>{c.outcome});
        // When the queue got its answer it closes the connection itself, with the normal code. In
        // the replaced case the server closed first, so there is no such code to check.
        if (c.frame) {
            ASSERT_TRUE(test::waitUntil([&] { return play.last().closeCode != -1; }, 10'000));
            EXPECT_EQ(play.last().closeCode, PlaySocket::normalClosure);
        }
    }

    // The owner cancelling hears nothing more.
    test::ManualClock clock;
    PlayServer play;
    PlayQueue queue(play.base(), u"Q1"_s, clock);
    int calls = 0;
    queue.found = [&](const PlayQueue::Found&) { ++calls; };
    queue.failed = [&] { ++calls; };
    queue.connect();
    ASSERT_TRUE(play.waitForClients(1));
    play.sendText(uR"({"t":"match","name":"Holly","bot":true})"_s);
    // No events are handled between sending and cancelling, so the match frame is still unread
    // here. It arrives during the wait below and must reach no callback.
    queue.cancel();
    ASSERT_TRUE(test::waitUntil([&] { return play.last().closeCode != -1; }, 10'000));
    EXPECT_EQ(play.last().closeCode, PlaySocket::normalClosure);
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace nivola::play
