/*
 * Runs a line between a local web API that hands out door tickets and a local play server, and
 * checks when it connects, what it hears, and when it tries again. Sockets and the private bus run
 * in real time, while retry, ping and poll waits run on a clock the tests step. So a test first
 * waits for the network to settle, then advances the clock, often to just before a deadline and
 * then past it. Counting door requests shows whether a retry really started.
 */
#include "play/play_line.h"

#include "platform/linux/session_screen_state.h"
#include "play/layer.h"
#include "play/play_line_world.h"
#include "play/play_server.h"
#include "support/private_bus.h"

#include <QDBusMessage>
#include <QNetworkInformation>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace nivola::play {
namespace {

using namespace Qt::StringLiterals;

// logind on a private bus as far as a wake goes, and the screen's state read from it.
struct Login {
    // Owns the bus name on a connection of its own; the screen state under test listens on
    // separate connections, so the signal really crosses the bus.
    Login()
        : service(bus.connect())
    {
        EXPECT_TRUE(service.registerService(u"org.freedesktop.login1"_s));
    }
    // The machine goes to sleep, or wakes.
    void sleep(bool going)
    {
        // The one boolean argument carries the direction: true before the machine sleeps, false
        // after it wakes.
        QDBusMessage signal = QDBusMessage::createSignal(
            u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s);
        signal << going;
        service.send(signal);
    }

    test::PrivateBus bus;
    QDBusConnection service;
};

TEST(PlayLine, AddressesOnThePlayServer)
{
    const QUrl base(u"wss://play.example"_s);
    // The ampersand in the ticket has to be escaped as %26, or the query would split into a ticket
    // "t" and a second key "1".
    EXPECT_EQ(
        PlayLine::socketURL(base, u"match/m1"_s, u"t&1"_s).toString(), u"wss://play.example/match/m1?ticket=t%261"_s);
    struct Case {
        QString base;
        QString scheme;
    };
    // Secure bases, wss and https, give https. The other schemes here, even ftp, give http.
    for (const Case& c : std::vector<Case>{{u"wss://h"_s, u"https"_s}, {u"https://h"_s, u"https"_s},
             {u"ws://127.0.0.1:9"_s, u"http"_s}, {u"http://h"_s, u"http"_s}, {u"ftp://h"_s, u"http"_s}}) {
        const QUrl web = PlayLine::webURL(QUrl(c.base), u"match/x/decline"_s, u"T"_s);
        EXPECT_EQ(web.scheme(), c.scheme) << c.base.toStdString();
        EXPECT_EQ(web.path(), u"/match/x/decline"_s);
    }
}

TEST(PlayLine, OpensTheDoorWithItsTicketAndHearsInvitations)
{
    LineWorld w;
    auto line = w.line(w.play.base());
    ASSERT_TRUE(w.play.waitForClients(1));
    EXPECT_EQ(w.http.requests().at(0).method, "POST");
    EXPECT_EQ(w.play.last().url.path(), u"/door"_s);
    // The ticket "a b&c" from the web API holds a space and an ampersand, so it arrives whole only
    // if it was encoded on the way.
    EXPECT_EQ(QUrlQuery(w.play.last().url).queryItemValue(u"ticket"_s, QUrl::FullyDecoded), u"a b&c"_s);

    // Only the first and last frames are complete invitations, and only the first cancel names its
    // match as text. m2 has no ticket and m3 has a number as its sender. The last name ends in a
    // right-to-left override, which must be gone when it is handed on.
    const std::vector<QString> frames = {
        uR"({"t":"invite","match":"m1","from":"Robin","ticket":"t1"})"_s,
        uR"({"t":"invite","match":"m2","from":"Robin"})"_s,
        uR"({"t":"invite","match":"m3","from":7,"ticket":"t3"})"_s,
        uR"({"t":"cancel","match":"m1"})"_s,
        uR"({"t":"cancel","match":1})"_s,
        uR"({"t":"hello"})"_s,
        uR"({"match":"m4"})"_s,
        uR"([1,2])"_s,
        u"not json"_s,
        uR"({"t":"invite","match":"m5","from":"Ann\u202e","ticket":"t5"})"_s,
    };
    for (const QString& frame : frames)
        w.play.sendText(frame);
    w.play.last().socket->sendBinaryMessage("\x01\x02");
    // Text frames arrive in the order sent, so once the invitation to m5 is here the broken ones
    // before it have been dealt with.
    ASSERT_TRUE(test::waitUntil([&] { return w.invites.size() >= 2; }, 10'000));
    EXPECT_EQ(w.invites[0].match, u"m1"_s);
    EXPECT_EQ(w.invites[0].from, u"Robin"_s);
    EXPECT_EQ(w.invites[0].ticket, u"t1"_s);
    EXPECT_EQ(w.invites[1].from, u"Ann"_s);
    EXPECT_EQ(w.cancels, std::vector{u"m1"_s});
    // The binary frame went out last, so it gets some real time to arrive before the line is
    // checked as still up on its first connection.
    test::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(line->isUp());
    EXPECT_EQ(w.play.count(), 1U);
}

TEST(PlayLine, BacksOffFurtherAfterEachFailure)
{
    LineWorld w;
    w.http.respond("/api/play/door", test::HttpServer::Response(500, R"({"error":"busy"})"));
    auto line = w.line(w.play.base());
    ASSERT_TRUE(w.waitForDoors(1));
    // The bounds are 20% either side of 2, 5, 15, 30, 60, 120 and 300 s, for example 5 s gives 4
    // to 6. The last pair repeats because the wait stops growing there.
    const std::vector<std::pair<double, double>> ranges
        = {{1.6, 2.4}, {4, 6}, {12, 18}, {24, 36}, {48, 72}, {96, 144}, {240, 360}, {240, 360}};
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(test::waitUntil([&] { return line->retryPending(); }, 10'000));
        EXPECT_EQ(line->failures(), int(i + 1));
        // Small steps, so the door request the retry starts never times out inside one.
        double waited = 0;
        // The limit of 400 s lies above the longest allowed wait of 360 s, so a retry that never
        // starts fails the test instead of hanging it.
        while (!line->isConnecting() && waited < 400) {
            w.clock.advance(0.1);
            waited += 0.1;
        }
        // The margins absorb rounding in the summed steps and the up to 0.1 s by which the last
        // step can overshoot.
        EXPECT_GE(waited, ranges[i].first - 0.01);
        EXPECT_LE(waited, ranges[i].second + 0.11);
        // One door request came before the loop and each round adds one, so round 0 ends with two.
        ASSERT_TRUE(w.waitForDoors(i + 2));
    }
    // A door that answers again brings the line up, and its first pong resets the count.
    w.http.respond("/api/play/door", test::HttpServer::Response(200, R"({"ticket":"t"})"));
    ASSERT_TRUE(test::waitUntil([&] { return line->retryPending(); }, 10'000));
    while (!line->isConnecting())
        w.clock.advance(1);
    ASSERT_TRUE(w.play.waitForClients(1));
    EXPECT_TRUE(test::waitUntil([&] { return line->failures() == 0; }, 10'000));
}

TEST(PlayLine, AReplacedLineWaitsForAWakeOrANewNetwork)
{
    LineWorld w;
    Login login;
    ASSERT_TRUE(login.bus.isRunning());
    SessionScreenState screen(
        login.bus.connect(), login.bus.connect(), [] { return true; }, w.clock);
    auto line = w.line(w.play.base(), &screen);
    ASSERT_TRUE(w.play.waitForClients(1));
    ASSERT_TRUE(test::waitUntil([&] { return line->isUp(); }, 10'000));
    w.play.closeLast(PlaySocket::replacedClosure);
    ASSERT_TRUE(test::waitUntil([&] { return !line->isUp(); }, 10'000));
    EXPECT_FALSE(line->retryPending());
    // Far longer than the longest back-off of 360 s, so a retry hidden behind any ordinary wait
    // would have shown itself.
    w.clock.advance(1000);
    test::waitUntil([] { return false; }, 200);
    EXPECT_EQ(w.doors(), 1U);

    // The key is read every few seconds; a change is also heard at once.
    line->networkChanged(u"eth0"_s); // the same interfaces
    w.network = QString(); // lost: nothing to reconnect over
    line->networkChanged(w.network);
    w.clock.advance(6);
    EXPECT_FALSE(line->retryPending());
    w.network = u"eth0,wlan0"_s;
    line->networkChanged(w.network);
    // The new network is followed by a wait of about 2 s: nothing at 1.9 s, a door request by 2.1
    // s.
    w.clock.advance(1.9);
    EXPECT_EQ(w.doors(), 1U);
    w.clock.advance(0.2);
    ASSERT_TRUE(w.play.waitForClients(2));

    // Going to sleep changes nothing; the wake brings the line back a few seconds later.
    w.play.closeLast(PlaySocket::replacedClosure);
    ASSERT_TRUE(test::waitUntil([&] { return !line->isUp(); }, 10'000));
    login.sleep(true);
    test::waitUntil([] { return false; }, 300);
    EXPECT_FALSE(line->retryPending());
    login.sleep(false);
    ASSERT_TRUE(test::waitUntil([&] { return line->retryPending(); }, 10'000)) << "the wake was not heard";
    w.clock.advance(PlayLine::wakeDelay - 0.1);
    EXPECT_EQ(w.doors(), 2U);
    w.clock.advance(0.2);
    EXPECT_TRUE(w.play.waitForClients(3));
}

// Without a network service the interfaces are read every 5 s: a move to another network while
// online brings the line back over the new interfaces.
TEST(PlayLine, WithoutANetworkServiceTheInterfacesAreReadEveryFiveSeconds)
{
    LineWorld w;
    auto line = w.line(w.play.base());
    if (QNetworkInformation::instance())
        GTEST_SKIP() << "this machine's network service tells of changes (see play_network_service_tests)";
    ASSERT_TRUE(w.play.waitForClients(1));
    ASSERT_TRUE(test::waitUntil([&] { return line->isUp(); }, 10'000));

    // Only the value behind the key changes and networkChanged is not called, so nothing but the
    // poll can notice it.
    w.network = u"eth0,wlan0"_s;
    w.clock.advance(PlayLine::networkPoll - 0.1);
    EXPECT_TRUE(line->isUp());
    w.clock.advance(0.2);
    EXPECT_FALSE(line->isUp());
    ASSERT_TRUE(test::waitUntil([&] { return w.play.at(0).closeCode != -1; }, 10'000));
    EXPECT_EQ(w.play.at(0).closeCode, PlaySocket::goingAway);
    // The clock already stands 0.1 s past the poll mark, so this stops 0.1 s short of the delay
    // counted from that mark, and the next step passes it by 0.1 s.
    w.clock.advance(PlayLine::networkDelay - 0.2);
    EXPECT_EQ(w.doors(), 1U);
    w.clock.advance(0.2);
    ASSERT_TRUE(w.play.waitForClients(2));
    EXPECT_TRUE(test::waitUntil([&] { return line->isUp(); }, 10'000));
}

TEST(PlayLine, AMissingPongFailsTheLine)
{
    LineWorld w;
    SilentServer silent;
    auto line = w.line(silent.base());
    ASSERT_TRUE(test::waitUntil([&] { return silent.count() == 1; }, 10'000));
    // The server counts a connection when it writes its answer; the client still needs real time
    // to read it and open.
    test::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(line->isUp());
    // A ping leaves at the opening, so one interval without a pong is enough to fail the line.
    w.clock.advance(PlayLine::pingInterval);
    EXPECT_FALSE(line->isUp());
    EXPECT_EQ(line->failures(), 1);
    EXPECT_TRUE(line->retryPending());

    // A server that answers keeps the line up across pings.
    LineWorld v;
    auto answered = v.line(v.play.base());
    ASSERT_TRUE(v.play.waitForClients(1));
    test::waitUntil([] { return false; }, 300);
    v.clock.advance(PlayLine::pingInterval);
    // The pong travels over a real socket, so it needs real time before the next interval is
    // stepped, or the line would fail here too.
    test::waitUntil([] { return false; }, 300);
    v.clock.advance(PlayLine::pingInterval);
    EXPECT_TRUE(answered->isUp());
    EXPECT_EQ(answered->failures(), 0);
}

} // namespace
} // namespace nivola::play
