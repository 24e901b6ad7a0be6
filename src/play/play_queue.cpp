/*
 * Opens one socket, turns its first valid "match" message into a pairing and reports the outcome
 * through a callback. Frames that `read` rejects are ignored and the waiting goes on. Each ending
 * gives up the socket before its callback runs, so `waiting` is already false there.
 */
#include "play/play_queue.h"

#include "play/layer.h"
#include "play/play_line.h"

namespace nivola::play {

using namespace Qt::StringLiterals;

namespace {

// Missing and non-string values both give an empty string, so callers need to test only for
// emptiness.
QString text(const Message& message, const char* key)
{
    const auto found = message.find(key);
    return found != message.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// A JSON true or false, or a number that is exactly 1 or 0.
bool flag(const Message& message, const char* key)
{
    const auto found = message.find(key);
    if (found == message.end())
        return false;
    if (found->is_boolean())
        return found->get<bool>();
    // 1 and 1.0 count as true; 2 or the text "1" does not.
    return found->is_number() && found->get<double>() == 1;
}

} // namespace

PlayQueue::PlayQueue(const QUrl& base, const QString& queueTicket, Clock& clock)
    : m_clock(clock)
    , m_url(PlayLine::socketURL(base, u"queue"_s, queueTicket))
{
}

std::optional<PlayQueue::Found> PlayQueue::read(const Message& message)
{
    const auto name = message.find("name");
    if (messageType(message) != "match" || name == message.end() || !name->is_string())
        return std::nullopt;
    Found found;
    found.name = cleanText(QString::fromStdString(name->get<std::string>()), nameGraphemes);
    found.bot = flag(message, "bot");
    found.match = text(message, "match");
    found.ticket = text(message, "ticket");
    // Any role but "host", even a missing one, makes this side the guest.
    found.host = text(message, "role") == u"host"_s;
    found.avatar = readInt(message, "av");
    found.player = readInt(message, "p");
    return found;
}

void PlayQueue::connect()
{
    m_socket = PlaySocket::open(m_url, m_clock);
    PlaySocket* socket = m_socket.get();
    QObject::connect(socket, &PlaySocket::received, [this](const std::optional<Message>& object) {
        const std::optional<Found> match = object ? read(*object) : std::nullopt;
        if (!match)
            return;
        PlaySocket::close(std::move(m_socket), PlaySocket::normalClosure);
        // The computer needs no room. A person without both a match id and a ticket cannot be met,
        // which counts as a failure.
        if (match->bot || (!match->match.isEmpty() && !match->ticket.isEmpty()))
            found(*match);
        else
            failed();
    });
    QObject::connect(socket, &PlaySocket::failed, [this](int closeCode) {
        // The release defers deletion to the event loop, so the socket outlives the signal it is
        // still emitting.
        m_socket.reset();
        if (closeCode == PlaySocket::replacedClosure)
            replaced();
        else
            failed();
    });
}

void PlayQueue::cancel()
{
    PlaySocket::close(std::move(m_socket), PlaySocket::normalClosure);
}

} // namespace nivola::play
