/*
 * Keeps one match's socket going across short drops. Each frame refreshes `m_heard`; when a socket
 * fails, `dropped` either starts a timer that calls `open` again or ends the room, depending on
 * how old that time is. `m_closed` is set before an ending callback runs and is never cleared, so
 * a finished room cannot be connected again.
 */
#include "play/play_room.h"

#include "platform/clock.h"
#include "play/layer.h"
#include "play/play_line.h"

namespace nivola::play {

using namespace Qt::StringLiterals;

// Patience runs from construction, before any frame has come.
PlayRoom::PlayRoom(const QUrl& base, const QString& matchID, const QString& ticket, Clock& clock)
    : m_clock(clock)
    , m_url(PlayLine::plainSegment(matchID) ? PlayLine::socketURL(base, u"match/"_s + matchID, ticket) : QUrl())
    , m_heard(clock.now())
{
}

// Defined here because destroying `m_retry` needs the complete ClockTimer type, which the header
// only declares.
PlayRoom::~PlayRoom() = default;

void PlayRoom::connect()
{
    if (m_closed)
        return;
    if (m_url.isEmpty()) {
        m_closed = true;
        lost();
        return;
    }
    open();
}

void PlayRoom::open()
{
    m_socket = PlaySocket::open(m_url, m_clock);
    PlaySocket* socket = m_socket.get();
    // The socket reads on by itself; nothing here runs after `received`, which may close the room.
    QObject::connect(socket, &PlaySocket::received, [this](const std::optional<Message>& object) {
        // Frames without an object count too; pongs and a mere connect do not.
        m_heard = m_clock.now();
        if (object)
            received(*object);
    });
    QObject::connect(socket, &PlaySocket::failed, [this](int closeCode) {
        if (closeCode == PlaySocket::replacedClosure) {
            m_socket.reset();
            m_closed = true;
            replaced();
            return;
        }
        dropped();
    });
}

void PlayRoom::dropped()
{
    m_socket.reset();
    if (m_closed)
        return;
    // With the last frame at 100 s, a drop at 119 s retries at 121 s, while a drop at 120 s is
    // final.
    if (m_clock.now() - m_heard < patience) {
        m_retry = m_clock.start(retryDelay, Clock::Repeat::once, [this] {
            if (!m_closed)
                open();
        });
        return;
    }
    m_closed = true;
    lost();
}

void PlayRoom::close()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_retry)
        m_retry->stop();
    PlaySocket::close(std::move(m_socket), PlaySocket::normalClosure);
}

void PlayRoom::send(const Message& message)
{
    // Nothing is queued: a message sent between a drop and the reconnection is gone.
    if (m_socket)
        m_socket->send(message);
}

} // namespace nivola::play
