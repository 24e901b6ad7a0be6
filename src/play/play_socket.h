#pragma once

#include "play/layer.h"
#include "play/match_messages.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <memory>
#include <optional>

class QWebSocket;

namespace nivola::platform {
class Clock;
class ClockTimer;
} // namespace nivola::platform

namespace nivola::play {

// One WebSocket to the play server. It gives up on a connection that does not open, or falls
// silent, within `timeout` (Qt's socket has no time-out of its own), drops frames larger than
// `largestFrame`, and reads text as one JSON object through the bounded reader, on a thread of
// its own and in the order the frames came, so a peer sending faster than that reading keeps
// up holds no more than `mostWaiting` bytes of frames and never the GUI thread: beyond it, frames
// are dropped. Its signals come on the GUI thread from the event loop; none once its owner
// let it go. Owners hold it in a `PlaySocket::Handle`, whose release closes it as abandoned
// (1001); `close` ends it normally (1000). A closing socket waits `closingGrace` for the
// server's answer, then aborts, and deletes itself either way.
class PlaySocket final : public QObject {
    Q_OBJECT
public:
    static constexpr double timeout = 150; // s to connect, and s without a frame once connected
    static constexpr double closingGrace = 5;
    static constexpr qsizetype largestFrame = qsizetype(256) * 1024; // bytes
    static constexpr qsizetype mostWaiting = 16 * largestFrame; // bytes of frames not yet read
    static constexpr int normalClosure = 1000;
    static constexpr int goingAway = 1001;
    static constexpr int replacedClosure = 4000; // the server's: another connection took over

    struct Release {
        void operator()(PlaySocket* socket) const;
    };
    using Handle = std::unique_ptr<PlaySocket, Release>;

    // A socket that connects to `url` at once.
    static Handle open(const QUrl& url, Clock& clock);
    // Ends `socket` with `code` (1000 when done, 1001 when abandoned).
    static void close(Handle socket, int code);

    // Sends one object as one text frame; nothing while the socket is not open.
    void send(const Message& message);
    // Pings now, or as soon as the socket is open.
    void ping();

    ~PlaySocket() override;

Q_SIGNALS:
    // Every frame, the JSON object when it is text holding one; also frames that hold none, so
    // the owner knows the server is there.
    void received(const std::optional<Message>& object);
    // Once, when the socket ended without its owner: the server's close code, or 0 when there
    // was none (refused, timed out, cut).
    void failed(int closeCode);
    void ponged();

private:
    PlaySocket(Clock& clock);
    void connectTo(const QUrl& url);
    void heard();
    // Reads the frame's text off the GUI thread; none for a frame that holds no text.
    void read(std::optional<QString> text);
    void deliver(const std::optional<Message>& object, qsizetype size);
    void watchSilence();
    void fail(int closeCode);
    void finish(int code);

    Clock& m_clock;
    QWebSocket* m_socket;
    std::unique_ptr<ClockTimer> m_watch;
    std::unique_ptr<ClockTimer> m_grace;
    QThreadPool m_reading;
    qsizetype m_waiting = 0; // bytes of frames handed to the reading and not delivered yet
    bool m_dropping = false; // frames are being dropped, said once
    double m_lastFrame = 0;
    bool m_connected = false;
    bool m_pingWaiting = false;
    bool m_ended = false; // failed, or let go by its owner
};

} // namespace nivola::play
