#include "game_link_world.h"
#include "play/game_link.h"
#include "play/layer.h"
#include "play/play_room.h"
#include "play/snapshot_mirror.h"
#include "support/wait.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <atomic>
#include <gtest/gtest.h>

namespace nivola::play {
namespace {

using namespace Qt::StringLiterals;

// A stranger's machine that floods a guest: on a thread of its own, so that it sends whatever the
// guest's thread does, a WebSocket server that answers the room with `perSecond` snapshots, each
// with 64 units, 16 shots and 16 drops of ids never seen before, until the guest goes. (Fewer
// shots and drops than a snapshot may hold, so that a sanitizer build can read two hundred a
// second at all: it takes some 15 ms to read a full one.)
class Flood final : public QThread {
public:
    explicit Flood(int perSecond)
        : m_perSecond(perSecond)
    {
        start();
        while (m_port == 0)
            QThread::msleep(5);
    }
    ~Flood() override
    {
        quit();
        wait();
    }

    QUrl base() const { return QUrl(u"ws://127.0.0.1:%1"_s.arg(m_port.load())); }
    int sent() const { return m_sent; }

protected:
    void run() override
    {
        QWebSocketServer server(u"flood"_s, QWebSocketServer::NonSecureMode);
        server.listen(QHostAddress::LocalHost);
        QTimer pace;
        QElapsedTimer since;
        QWebSocket* guest = nullptr;
        connect(&server, &QWebSocketServer::newConnection, &server, [&] {
            guest = server.nextPendingConnection();
            connect(guest, &QWebSocket::disconnected, &pace, &QTimer::stop);
            since.start();
            pace.start(2);
        });
        connect(&pace, &QTimer::timeout, &server, [&] {
            while (m_sent < since.elapsed() * m_perSecond / 1000)
                guest->sendTextMessage(snapshot());
        });
        m_port = server.serverPort();
        exec();
        delete guest;
    }

private:
    QString snapshot()
    {
        QString text = u"{\"t\":\"s\",\"n\":%1,\"u\":["_s.arg(m_sent / 10.0);
        const auto list = [&](int count, const QString& entry) {
            for (int i = 0; i < count; ++i)
                text += (i ? u","_s : QString()) + entry.arg(++m_id);
        };
        list(64, u"[%1,1,0,0,500,30,30,0]"_s);
        text += u"],\"o\":["_s;
        list(16, u"[%1,1,0,0,-1,-1,100,900,30,0,800,-2]"_s);
        text += u"],\"d\":["_s;
        list(16, u"[%1,1,0,500,400]"_s);
        ++m_sent;
        return text + u"]}"_s;
    }

    const int m_perSecond;
    std::atomic<quint16> m_port = 0;
    std::atomic<int> m_sent = 0;
    int m_id = 0;
};

TEST(GameLinkFlooded, TheGuestAnswersThroughoutKeepsWhatItHoldsBoundedAndDropsThePeer)
{
    Flood flood(200);
    LinkWorld g;
    GameLink& guest = *g.link(Role::guest);
    PlayRoom room(flood.base(), u"m1"_s, u"G"_s, g.world.clock);
    room.received = [&](const Message& message) { guest.receive(message); };
    room.lost = [&] { guest.roomLost(); };
    QObject::connect(&guest, &GameLink::sending, [&](const Message& message) { room.send(message); });
    QObject::connect(&guest, &GameLink::done, [&] { room.close(); });
    room.connect();
    guest.roomOpened();

    // The program's frames, sixty a second on the clock the link reads.
    std::size_t mostUnits = 0;
    std::size_t mostShots = 0;
    std::size_t mostDrops = 0;
    std::size_t mostFigures = 0;
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, [&] {
        g.world.clock.advance(1.0 / 60);
        g.play(1.0 / 60);
        mostUnits = std::max(mostUnits, g.scene->match().units.size());
        mostShots = std::max(mostShots, g.scene->match().shots.size());
        mostDrops = std::max(mostDrops, g.scene->match().drops.size());
        mostFigures = std::max(mostFigures, g.scene->lanes().units().size());
    });
    frames.start(16);

    // How long the event loop went without answering while the flood came: one probe at a time,
    // each posted a moment after the last was answered, as a click or a key waits its turn. The
    // match's own start and end, the same against any player, come before and after.
    ASSERT_TRUE(test::waitUntil([&] { return guest.started(); }, 10'000));
    QCoreApplication::processEvents();
    constexpr int probeMs = 10;
    QElapsedTimer clock;
    clock.start();
    qint64 answered = clock.elapsed();
    qint64 longestSilence = 0;
    std::function<void()> probe = [&] {
        if (guest.over())
            return;
        const qint64 now = clock.elapsed();
        longestSilence = std::max(longestSilence, now - answered - probeMs);
        answered = now;
        QTimer::singleShot(probeMs, &frames, probe);
    };
    QTimer::singleShot(probeMs, &frames, probe);

    EXPECT_TRUE(test::waitUntil([&] { return guest.over(); }, 15'000)) << flood.sent() << " snapshots came";
    EXPECT_TRUE(guest.deserted()) << "the flooding peer is dropped as one that left";
    EXPECT_TRUE(room.closed());
    EXPECT_LT(longestSilence, 500) << "ms without an answer";
    EXPECT_LE(mostUnits, SnapshotMirror::mostUnits);
    EXPECT_LE(mostShots, SnapshotMirror::mostShots);
    EXPECT_LE(mostDrops, SnapshotMirror::mostDrops);
    EXPECT_LE(mostFigures, 2 * SnapshotMirror::mostUnits);
}

} // namespace
} // namespace nivola::play
