#pragma once

#include "play/layer.h"
#include "play/match_messages.h"
#include "play/play_socket.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::play {

// The WebSocket on which this computer waits for a random opponent. The play server answers
// with one "match" message: a person to meet in a match room, as host or guest, or the computer.
// The queue closes itself and calls exactly one of `found`, `failed` and `replaced`, or nothing
// once its owner cancelled it.
class PlayQueue final {
public:
    struct Found {
        QString name;
        bool bot = false;
        bool host = false;
        QString match; // may be empty for the computer
        QString ticket;
        std::optional<int> avatar;
        std::optional<int> player;
    };

    PlayQueue(const QUrl& base, const QString& queueTicket, Clock& clock);

    void connect();
    // The owner stops waiting: the socket closes normally and nothing is called.
    void cancel();

    bool waiting() const { return static_cast<bool>(m_socket); }
    const QUrl& url() const { return m_url; }

    // Reads a "match" message; none when it is not one or names nobody.
    static std::optional<Found> read(const Message& message);

    std::function<void(const Found&)> found = [](const Found&) {};
    std::function<void()> failed = [] {};
    std::function<void()> replaced = [] {};

private:
    Clock& m_clock;
    QUrl m_url;
    PlaySocket::Handle m_socket;
};

} // namespace nivola::play
