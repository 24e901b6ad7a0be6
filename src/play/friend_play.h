#pragma once

#include "friends/records.h"
#include "play/game_link.h"
#include "play/layer.h"
#include "play/play_line.h"
#include "play/play_queue.h"

#include <QCoroTask>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::friends {
class FriendRequestSnowman;
} // namespace nivola::friends

namespace nivola::network {
class Account;
class ServerAPI;
} // namespace nivola::network

namespace nivola::platform {
class Clock;
class ScreenState;
} // namespace nivola::platform

namespace nivola::play {

class Player;
class PlayRoom;

// Where online matches begin: it keeps the invite line open, puts a friend's invitation to the
// user through the question snowman (or declines it as busy), invites a friend the user picked
// and waits for them, and looks for a random player through the matchmaking queue, taking the
// computer stand-in the server may offer. Each match gets its link, the strip opened with it,
// and the room the two players meet in. One for the whole run; GUI thread only.
class FriendPlay final : public QObject {
    Q_OBJECT
public:
    static constexpr double friendPatience = 40; // s an inviter waits for the friend to join
    static constexpr double searchPatience = 45; // s the queue may take to find somebody
    static constexpr double declineTimeout = 15; // s

    struct InviteReply {
        QString match;
        QString ticket;
        bool online = false;
    };
    struct QueueReply {
        QString ticket;
    };

    struct Services {
        ServerAPI& api;
        Account& account; // signs invitations
        Clock& clock;
        UsageEvents& usage;
        Player& player;
        QUrl base; // the play server's socket base
        ScreenState* screen = nullptr; // its wakes bring the invite line back
        friends::FriendRequestSnowman* snowman = nullptr; // asks the user about invitations
        // Runs `then` once the player has a name; never when the user cancels the panel.
        std::function<void(std::function<void()> then)> ensureName;
        // Closes any strip and opens a new one playing `link`, which the strip keeps.
        std::function<void(std::shared_ptr<GameLink> link)> startOnline;
        // Whether a game strip is open, online or against the computer, hidden or not.
        std::function<bool()> stripOpen;
        std::function<void()> closeStrip;
        std::function<std::uint64_t()> seed; // the links' random bits; the system's when empty
    };

    explicit FriendPlay(Services services, QObject* parent = nullptr);
    ~FriendPlay() override;

    // Opens the invite line; later calls change nothing. Nothing is played before it.
    void start();
    // Invites `friendEntry` after the name step and opens the strip to wait for them.
    void playFriend(const friends::Friend& friendEntry);
    // Looks for a random player after the name step.
    void playStranger();

    // An invitation from the line: put to the user, or declined as busy while another is asked
    // or a strip is open.
    void invited(const PlayLine::Invite& invite);
    // The inviter called the invitation off: its snowman leaves.
    void cancelled(const QString& match);
    // The user's answer to `invite`: play, not now, or none when the snowman left unasked.
    void answer(const PlayLine::Invite& invite, std::optional<bool> choice);

    PlayLine* line() const { return m_line.get(); }
    PlayRoom* room() const { return m_room.get(); }
    PlayQueue* queue() const { return m_queue.get(); }
    const std::optional<QString>& pending() const { return m_pending; }

    // The presence dot of a friend's menu entry: 16 x 16 points at `scale` pixels a point.
    static QImage onlineDot(bool online, const QColor& offlineGrey, qreal scale);

private:
    std::shared_ptr<GameLink> makeLink(std::optional<GameLink::Role> role, const QString& friendName);
    GameLink::Services linkServices();
    void nameFirst(std::function<void()> then);
    void invite(const friends::Friend& friendEntry);
    QCoro::Task<> sendInvite(QPointer<GameLink> link, QString friendID, QString friendName);
    void joinQueue();
    QCoro::Task<> askQueue(QPointer<GameLink> link);
    void found(const QPointer<GameLink>& link, const PlayQueue::Found& found);
    void join(const PlayLine::Invite& invite);
    void openRoom(GameLink& link, const QString& match, const QString& ticket);
    void replaced(const QPointer<GameLink>& link);
    void decline(const QString& match, const QString& ticket, bool busy);
    // Lets go of a room or a queue once the callback that may be running on it has returned.
    void retire(std::unique_ptr<PlayRoom> room);
    void retire(std::unique_ptr<PlayQueue> queue);
    static bool looking(const GameLink& link);

    Services m_services;
    bool m_started = false;
    bool m_gated = false; // an online match went through the name gate this run
    std::unique_ptr<PlayLine> m_line;
    std::optional<QString> m_pending;
    std::unique_ptr<PlayRoom> m_room;
    std::unique_ptr<PlayQueue> m_queue;
    QNetworkAccessManager m_network; // the decline requests'
};

} // namespace nivola::play
