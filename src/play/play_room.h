#pragma once

#include "play/layer.h"
#include "play/match_messages.h"
#include "play/play_socket.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace nivola::platform {
class Clock;
class ClockTimer;
} // namespace nivola::platform

namespace nivola::play {

// The WebSocket of one online match: it hands every JSON object it receives to its owner, comes
// back 2 s after a drop while it heard something within the last 20 s, and otherwise ends with
// `lost`; a server close with 4000 ends it with `replaced`. At most one of the two is ever called,
// and neither after `close`.
class PlayRoom final {
public:
    static constexpr double retryDelay = 2;
    static constexpr double patience = 20; // s since the last frame after which a drop is final

    // The room "match/<id>" with this side's ticket. An id that is not one plain path segment
    // cannot be reached: connecting such a room ends it as lost.
    PlayRoom(const QUrl& base, const QString& matchID, const QString& ticket, Clock& clock);
    ~PlayRoom();

    void connect();
    // Ends the room, closing its socket normally.
    void close();
    // Writes one message on the current socket; nothing while there is none.
    void send(const Message& message);

    bool closed() const { return m_closed; }
    bool connected() const { return static_cast<bool>(m_socket); }
    const QUrl& url() const { return m_url; }

    std::function<void(const Message&)> received = [](const Message&) {};
    std::function<void()> lost = [] {};
    std::function<void()> replaced = [] {};

private:
    void open();
    void dropped();

    Clock& m_clock;
    QUrl m_url;
    PlaySocket::Handle m_socket;
    std::unique_ptr<ClockTimer> m_retry;
    double m_heard;
    bool m_closed = false;
};

} // namespace nivola::play
