/*
 * Plays one friend match between two links on two scenes, with real WebSocket text passing through
 * a small relay on this machine. The join function ties each link to its room in both directions,
 * and the room's text goes through the relay to the other side. Server, rooms and scenes share the
 * test's thread, so messages move only while the event loop turns; frames therefore steps both
 * scenes and then processes events.
 */
#include "game_link_world.h"
#include "play/game_link.h"
#include "play/layer.h"
#include "play/play_room.h"
#include "support/wait.h"

#include <QHostAddress>
#include <QWebSocket>
#include <QWebSocketServer>
#include <gtest/gtest.h>

namespace nivola::play {
namespace {

using namespace Qt::StringLiterals;

// A play server's rooms in small: the first to come hosts, the second is the guest; each hears
// "joined" when the other is there, and every text goes on to the other as it came.
class Relay {
public:
    Relay()
        : m_server(u"relay"_s, QWebSocketServer::NonSecureMode)
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QWebSocketServer::newConnection, &m_server, [this] {
            while (QWebSocket* socket = m_server.nextPendingConnection()) {
                m_players.emplace_back(socket);
                QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this, socket](const QString& text) {
                    for (const std::unique_ptr<QWebSocket>& other : m_players) {
                        if (other.get() != socket)
                            other->sendTextMessage(text);
                    }
                });
                // The role names the player who came, not the one who reads it: the first socket,
                // the host, is told "guest".
                if (m_players.size() == 2) {
                    m_players[0]->sendTextMessage(uR"({"t":"joined","role":"guest"})"_s);
                    m_players[1]->sendTextMessage(uR"({"t":"joined","role":"host"})"_s);
                }
            }
        });
    }

    QUrl base() const { return QUrl(u"ws://127.0.0.1:%1"_s.arg(m_server.serverPort())); }
    std::size_t players() const { return m_players.size(); }

private:
    QWebSocketServer m_server;
    // Declared after the server so that it is destroyed first. The server is the parent of the
    // sockets it hands out and would otherwise delete them before these pointers do.
    std::vector<std::unique_ptr<QWebSocket>> m_players;
};

// The owner's wiring of a link to its room.
void join(GameLink& link, PlayRoom& room)
{
    // The callbacks are in place before the room connects, so nothing it hears can arrive
    // unhandled.
    room.received = [&link](const Message& message) { link.receive(message); };
    room.lost = [&link] { link.roomLost(); };
    QObject::connect(&link, &GameLink::sending, [&room](const Message& message) { room.send(message); });
    QObject::connect(&link, &GameLink::done, [&room] { room.close(); });
    room.connect();
    link.roomOpened();
}

TEST(GameLinkThroughARoom, TheGuestsOrdersReachTheHostAndBothReportOnce)
{
    Relay relay;
    LinkWorld h;
    LinkWorld g;
    h.profile = GameLink::OwnProfile{u"Host"_s, 3, 1};
    g.profile = GameLink::OwnProfile{u"Guest"_s, 5, 2};
    GameLink& host = *h.link(Role::host);
    GameLink& guest = *g.link(Role::guest);
    PlayRoom hostRoom(relay.base(), u"m1"_s, u"H"_s, h.world.clock);
    PlayRoom guestRoom(relay.base(), u"m1"_s, u"G"_s, g.world.clock);
    join(host, hostRoom);
    // The relay gives out roles by order of arrival, so the guest may join only once the host is
    // counted.
    ASSERT_TRUE(test::waitUntil([&] { return relay.players() == 1; }, 10'000));
    join(guest, guestRoom);
    const auto frames = [&](double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            h.play(1.0 / 60);
            g.play(1.0 / 60);
            QCoreApplication::processEvents();
        }
    };
    ASSERT_TRUE(test::waitUntil(
        [&] {
            frames(1.0 / 60);
            return guest.started();
        },
        10'000));
    ASSERT_TRUE(test::waitUntil([&] { return host.peer().name == u"Guest"_s && guest.peer().name == u"Host"_s; }));
    EXPECT_EQ(host.peer().id, 2);

    // Each side judges the order by its own match, so the guest's army needs gold in both: it is
    // santa at home and krampus at the host.
    g.scene->match().army(GameSide::santa).gold = 1000;
    h.scene->match().army(GameSide::krampus).gold = 1000;
    g.scene->orderUnit(UnitKind::melee);
    // The unit shows at the guest only after the order has gone to the host and a snapshot has
    // come back.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            frames(1.0 / 60);
            return !g.scene->match().units.empty();
        },
        20'000));
    EXPECT_EQ(h.scene->match().units.at(0)->side, GameSide::krampus);
    EXPECT_EQ(g.scene->match().units.at(0)->side, GameSide::santa);

    h.scene->match().end(GameSide::krampus);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            frames(1.0 / 60);
            return !g.reports.empty();
        },
        10'000));
    // Half a second more gives a second report the time to show up, if one were made.
    frames(0.5);
    ASSERT_EQ(h.reports.size(), 1U);
    ASSERT_EQ(g.reports.size(), 1U);
    EXPECT_EQ(h.reports[0].outcome, u"loss"_s);
    EXPECT_EQ(g.reports[0].outcome, u"win"_s);
    EXPECT_EQ(g.scene->match().winner, GameSide::santa);

    // The match is decided by now, so the host's leaving ends the guest's link without counting as
    // desertion or adding a report.
    host.quit();
    EXPECT_TRUE(hostRoom.closed());
    ASSERT_TRUE(test::waitUntil([&] { return guest.over(); }, 10'000));
    EXPECT_FALSE(guest.deserted());
    EXPECT_EQ(g.reports.size(), 1U);
}

} // namespace
} // namespace nivola::play
