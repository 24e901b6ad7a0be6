/*
 * Checks a single play socket: which frames it accepts, how long it bears silence, and how it
 * closes. The socket is held by a handle, and what happens to that handle decides the ending:
 * closing it passes on a code, letting it go means going away. Traffic is real and the timeouts
 * are stepped, so the tests give the network real time before they move the clock.
 */
#include "play/play_socket.h"

#include "play/layer.h"
#include "play_server.h"
#include "support/manual_clock.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace nivola::play {
namespace {

using namespace Qt::StringLiterals;

struct SocketWorld {
    PlaySocket::Handle open()
    {
        PlaySocket::Handle socket = PlaySocket::open(play.base(), clock);
        QObject::connect(socket.get(), &PlaySocket::received, [this](const std::optional<Message>& object) {
            // A dash stands for a frame delivered without an object, so refused frames are counted
            // and keep their place in the order.
            frames.push_back(object ? object->dump() : std::string("-"));
        });
        QObject::connect(socket.get(), &PlaySocket::failed, [this](int code) { failures.push_back(code); });
        return socket;
    }
    bool waitForFrames(std::size_t n)
    {
        return test::waitUntil([&] { return frames.size() >= n; }, 10'000);
    }

    test::ManualClock clock;
    PlayServer play;
    std::vector<std::string> frames;
    std::vector<int> failures;
};

TEST(PlaySocket, FramesThatAreNoObjectReachTheOwnerEmpty)
{
    SocketWorld w;
    PlaySocket::Handle socket = w.open();
    ASSERT_TRUE(w.play.waitForClients(1));
    // The padding alone is as long as the largest frame, so the JSON around it takes the whole
    // over the limit.
    const QString big = uR"({"t":"x","pad":")"_s + QString(PlaySocket::largestFrame, u'a') + uR"("})"_s;
    w.play.sendText(big);
    w.play.sendText(QString(100, u'[') + QString(100, u']'));
    // This one is an object, but 81 levels deep with its 80 arrays, so it is refused for its depth
    // and not its type.
    w.play.sendText(uR"({"deep":)"_s + QString(80, u'[') + QString(80, u']') + u"}"_s);
    w.play.sendText(u"[1]"_s);
    w.play.sendText(uR"({"t":"ok"})"_s);
    ASSERT_TRUE(w.waitForFrames(5));
    EXPECT_EQ(w.frames, (std::vector<std::string>{"-", "-", "-", "-", R"({"t":"ok"})"}));
    EXPECT_TRUE(w.failures.empty());
}

TEST(PlaySocket, SilenceEndsItAndEveryFrameRestartsTheWait)
{
    SocketWorld w;
    PlaySocket::Handle socket = w.open();
    ASSERT_TRUE(w.play.waitForClients(1));
    test::waitUntil([] { return false; }, 200);
    w.clock.advance(PlaySocket::timeout - 10);
    w.play.sendText(u"{}"_s);
    ASSERT_TRUE(w.waitForFrames(1));
    // The frame in between restarted the wait, so the silence is still 10 s short of the timeout;
    // the last step completes it exactly.
    w.clock.advance(PlaySocket::timeout - 10);
    EXPECT_TRUE(w.failures.empty());
    w.clock.advance(10);
    // The code is 0 because no close from the server ended the connection.
    EXPECT_EQ(w.failures, std::vector{0});

    // A server that never answers the opening is given up on too.
    SocketWorld v;
    // Paused before the socket opens, so the connection stays in the listen queue and the opening
    // gets no answer.
    v.play.pauseAccepting();
    PlaySocket::Handle waiting = v.open();
    v.clock.advance(PlaySocket::timeout);
    EXPECT_EQ(v.failures, std::vector{0});
}

TEST(PlaySocket, ClosesNormallyWhenDoneAndAsGoingAwayWhenLetGo)
{
    SocketWorld w;
    PlaySocket::Handle done = w.open();
    PlaySocket::Handle dropped = w.open();
    ASSERT_TRUE(w.play.waitForClients(2));
    test::waitUntil([] { return false; }, 200);
    done->send(Message{{"t", "bye"}});
    // The message sent just before must still go out ahead of the close.
    PlaySocket::close(std::move(done), PlaySocket::normalClosure);
    dropped.reset();
    ASSERT_TRUE(test::waitUntil([&] { return w.play.at(0).closeCode != -1 && w.play.at(1).closeCode != -1; }));
    EXPECT_EQ(w.play.at(0).texts, std::vector{uR"({"t":"bye"})"_s});
    EXPECT_EQ(w.play.at(0).closeCode, PlaySocket::normalClosure);
    EXPECT_EQ(w.play.at(1).closeCode, PlaySocket::goingAway);
    // An ending the owner asked for, either way, is not reported as a failure.
    EXPECT_TRUE(w.failures.empty());
}

// A close goes out behind what is still unsent; on a dead network none of it does, and the socket
// gives up 5 s later rather than waiting for ever.
TEST(PlaySocket, AClosingSocketThatCannotFinishIsCutFiveSecondsLater)
{
    test::ManualClock clock;
    SilentServer silent;
    PlaySocket::Handle socket = PlaySocket::open(silent.base(), clock);
    // A ping leaves once the socket is open.
    socket->ping();
    // Bytes after the opening prove that the socket is open and its writes get through, before
    // reading is stopped.
    ASSERT_TRUE(test::waitUntil([&] { return silent.count() == 1 && !silent.at(0).frames.isEmpty(); }, 10'000));
    silent.stopReading();
    // 1 MiB a message, so the 32 below come to 32 MiB.
    const std::string page(1 << 20, 'a');
    for (int i = 0; i < 32; ++i) // far more than the buffers between the two
        socket->send(Message{{"t", "pad"}, {"pad", page}});
    // Becomes null when the socket is deleted, which still shows once the handle has been given
    // away.
    const QPointer<PlaySocket> closing(socket.get());
    PlaySocket::close(std::move(socket), PlaySocket::normalClosure);
    // The tests run no event loop of their own, so what was let go is deleted here.
    const auto gone = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closing.isNull();
    };

    test::waitUntil([] { return false; }, 500);
    // Stops 0.1 s before the grace ends; the later step of 0.2 s goes past it.
    clock.advance(PlaySocket::closingGrace - 0.1);
    test::waitUntil([] { return false; }, 300);
    EXPECT_FALSE(gone()) << "the close is given its time";
    clock.advance(0.2);
    EXPECT_TRUE(test::waitUntil(gone, 10'000)) << "the socket waited on";
}

} // namespace
} // namespace nivola::play
