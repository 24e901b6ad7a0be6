/*
 * Runs online matches with a friend, a stranger or someone who sent an invitation. Each of these
 * paths makes a GameLink, hands it to startOnline and then works through a weak pointer or
 * reference, since the user may end the match during a wait. Inviting a friend and accepting an
 * invitation lead to openRoom directly, while a stranger is first sought through m_queue. invite
 * and joinQueue do nothing until start has run. Rooms and queues report through callbacks, so
 * those no longer needed are retired and destroyed later from the event loop.
 */
#include "play/friend_play.h"

#include "core/json_record.h"
#include "core/language_choice.h"
#include "friends/friend_request_snowman.h"
#include "game/game_scene.h"
#include "network/server_api.h"
#include "platform/clock.h"
#include "play/layer.h"
#include "play/play_line.h"
#include "play/play_room.h"
#include "play/play_texts.h"
#include "play/player.h"
#include "texts/language.h"
#include "texts/strings.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QRegularExpression>

namespace nivola::core {

// The strings are the keys in the server's JSON and stay as they are when a member is renamed. The
// specialisations must precede the first send that reads these types.
template <>
struct JsonRecord<play::FriendPlay::InviteReply> {
    static constexpr auto fields = std::tuple{jsonField("match", &play::FriendPlay::InviteReply::match),
        jsonField("ticket", &play::FriendPlay::InviteReply::ticket),
        jsonField("online", &play::FriendPlay::InviteReply::online)};
};

template <>
struct JsonRecord<play::FriendPlay::QueueReply> {
    static constexpr auto fields = std::tuple{jsonField("ticket", &play::FriendPlay::QueueReply::ticket)};
};

} // namespace nivola::core

namespace nivola::play {

using namespace Qt::StringLiterals;

namespace {

// Match "a1" gives "play a1", the key by which cancelled withdraws an invitation.
QString snowmanKey(const QString& match)
{
    return u"play "_s + match;
}

} // namespace

FriendPlay::FriendPlay(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

FriendPlay::~FriendPlay() = default;

void FriendPlay::start()
{
    // The line is made once; a repeated start keeps the existing one and its connections.
    if (m_line)
        return;
    m_started = true;
    m_line = std::make_unique<PlayLine>(
        PlayLine::Services{m_services.api, m_services.clock, m_services.base, m_services.screen, {}, {}});
    connect(m_line.get(), &PlayLine::invited, this, &FriendPlay::invited);
    connect(m_line.get(), &PlayLine::cancelled, this, &FriendPlay::cancelled);
}

GameLink::Services FriendPlay::linkServices()
{
    // The callbacks below capture the player and not this object, so a link may outlive FriendPlay
    // but not the player.
    Player& player = m_services.player;
    return {
        .clock = m_services.clock,
        .usage = m_services.usage,
        .seed = m_services.seed,
        .profile = [&player]() -> std::optional<GameLink::OwnProfile> {
            // Read anew at each call, so a name or avatar saved after the link was made counts.
            const std::optional<Profile>& profile = player.profile();
            if (!profile || !profile->username)
                return std::nullopt;
            return GameLink::OwnProfile{*profile->username, profile->avatar, int(profile->id)};
        },
        .report =
            [&player](const QString& ticket, const QString& outcome, int seconds, GameLink::Answered answered) {
                // A coroutine lambda without captures: what it needs after the wait is passed as
                // parameters, which live in its frame. When the report yields no points, the
                // callback is not run.
                [](Player& reporter, QString matchTicket, QString result, qint64 played,
                    GameLink::Answered told) -> QCoro::Task<> {
                    const std::optional<MatchPoints> points
                        = co_await reporter.report(std::move(matchTicket), std::move(result), played);
                    if (points && told)
                        told(int(points->points), points->tierUp);
                }(player, ticket, outcome, seconds, std::move(answered));
            },
        .hide = [&player](const Peer& opponent, const QString& kind,
                    const std::optional<QString>& ticket) { player.hide(opponent, kind, ticket); },
    };
}

std::shared_ptr<GameLink> FriendPlay::makeLink(std::optional<GameLink::Role> role, const QString& friendName)
{
    // With a role the link is a match between friends. Without one it is for a stranger: the role
    // comes later through meet, and friendName is not used.
    auto link = role ? std::make_shared<GameLink>(linkServices(), *role, friendName, GameLink::Kind::friendMatch)
                     : std::make_shared<GameLink>(linkServices());
    GameLink* made = link.get();
    // The link is also the connection's context, so the captured pointer cannot outlive it. The
    // scene may not exist yet, and then the change is not shown.
    connect(made, &GameLink::pointsChanged, made, [made](int points, bool tierUp) {
        if (made->scene())
            made->scene()->showPointsChange(points, tierUp);
    });
    return link;
}

void FriendPlay::nameFirst(std::function<void()> then)
{
    const std::optional<Profile>& profile = m_services.player.profile();
    // A stored name that is empty counts as none, so such a player goes through the gate at each
    // match.
    const bool named = profile && profile->username && !profile->username->isEmpty();
    // The run's first online match goes through the gate even with a name stored: the gate
    // refreshes the profile, which may have changed on the server since it was stored.
    if ((named && m_gated) || !m_services.ensureName) {
        then();
        return;
    }
    // Set before the gate answers. If the player leaves the gate without a name, the test on the
    // name still sends the next match there.
    m_gated = true;
    m_services.ensureName(std::move(then));
}

// --- A friend ---

void FriendPlay::playFriend(const friends::Friend& friendEntry)
{
    // The gate may keep this step until a name is saved, so it holds its own copy of the friend
    // and checks that this object still exists.
    nameFirst([self = QPointer(this), friendEntry] {
        if (self)
            self->invite(friendEntry);
    });
}

void FriendPlay::invite(const friends::Friend& friendEntry)
{
    if (!m_started)
        return;
    std::shared_ptr<GameLink> link = makeLink(GameLink::Role::host, friendEntry.name);
    // Taken before the pointer is moved away. The match opens first and the server is asked
    // afterwards, so that a failure can be told through the link.
    QPointer<GameLink> weak(link.get());
    m_services.startOnline(std::move(link));
    sendInvite(weak, friendEntry.id, friendEntry.name);
}

QCoro::Task<> FriendPlay::sendInvite(QPointer<GameLink> link, QString friendID, QString friendName)
{
    // After the wait neither this object nor the link is sure to exist, so the error branches
    // touch the link alone and the rest checks both.
    QPointer self(this);
    // A build that names no play server cannot hold a match: it says so before asking anyone.
    if (m_services.base.isEmpty()) {
        if (link)
            link->giveUp(currentStrings().errors.noServer);
        co_return;
    }
    InviteReply reply;
    try {
        const std::map<std::string, std::string> body{{"to", friendID.toStdString()}};
        reply = co_await m_services.api.send<InviteReply>(u"api/play/invite"_s, body, m_services.account);
    } catch (const ServerError& error) {
        if (link)
            link->giveUp(error.localizedDescription());
        co_return;
    } catch (const std::exception&) {
        if (link)
            link->giveUp(currentStrings().errors.offline);
        co_return;
    }
    // The user closed the strip meanwhile.
    if (!self || !link || link->over())
        co_return;
    // The name goes into a sentence, so it is set apart like the one in invited. The friend list's
    // name stands in while the link knows none.
    const QString name = isolated(link->peer().name.isEmpty() ? friendName : link->peer().name);
    if (!reply.online) {
        link->giveUp(currentStrings().game.notOnline(name));
        co_return;
    }
    self->openRoom(*link, reply.match, reply.ticket);
    // A late time-out finds the match started, or the link over, and changes nothing.
    m_services.clock.after(friendPatience, link, [link, name] {
        if (link && !link->started())
            link->giveUp(currentStrings().game.noAnswer(name));
    });
}

// --- A stranger ---

void FriendPlay::playStranger()
{
    nameFirst([self = QPointer(this)] {
        if (self)
            self->joinQueue();
    });
}

// A stranger's link counts as searching until its peer has a name. This makes a second find, a
// late answer or the search time-out harmless once an opponent was met.
bool FriendPlay::looking(const GameLink& link)
{
    return link.random() && link.peer().name.isEmpty() && !link.over();
}

void FriendPlay::joinQueue()
{
    if (!m_started)
        return;
    std::shared_ptr<GameLink> link = makeLink(std::nullopt, {});
    QPointer<GameLink> weak(link.get());
    m_services.startOnline(std::move(link));
    askQueue(weak);
}

QCoro::Task<> FriendPlay::askQueue(QPointer<GameLink> link)
{
    // startOnline may already have dropped the link, and then there is nobody to look for.
    if (!link)
        co_return;
    QPointer self(this);
    if (m_services.base.isEmpty()) {
        link->giveUp(currentStrings().errors.noServer);
        co_return;
    }
    QueueReply reply;
    try {
        reply = co_await m_services.api.send<QueueReply>(u"api/play/queue"_s, Json::object());
    } catch (const ServerError& error) {
        if (link)
            link->giveUp(error.localizedDescription());
        co_return;
    } catch (const std::exception&) {
        if (link)
            link->giveUp(currentStrings().errors.offline);
        co_return;
    }
    if (!self || !link || !looking(*link))
        co_return;
    // The callbacks are set before connect is called, so no early report is lost. They hold weak
    // pointers, as the queue can outlast the link.
    auto queue = std::make_unique<PlayQueue>(m_services.base, reply.ticket, m_services.clock);
    PlayQueue* made = queue.get();
    made->found = [self, link](const PlayQueue::Found& found) {
        if (self)
            self->found(link, found);
    };
    made->failed = [link] {
        if (link)
            link->giveUp(currentStrings().errors.offline);
    };
    made->replaced = [self, link] {
        if (self)
            self->replaced(link);
    };
    // made may point to a queue long destroyed; it is compared but not used unless it is still the
    // current one.
    connect(link, &GameLink::done, this, [this, made] {
        if (m_queue.get() == made)
            made->cancel();
    });
    // A search still running from before is cancelled first, so at most one queue is active.
    retire(std::move(m_queue));
    m_queue = std::move(queue);
    m_queue->connect();
    m_services.clock.after(searchPatience, link, [link] {
        if (link && looking(*link))
            link->giveUp(currentStrings().errors.offline);
    });
}

void FriendPlay::found(const QPointer<GameLink>& link, const PlayQueue::Found& found)
{
    if (!link || !looking(*link))
        return;
    if (found.bot) {
        // The computer plays here: this side hosts whatever the server said, and no room opens.
        link->meet(found.name, GameLink::Role::host, true, found.ticket, found.avatar, std::nullopt);
        return;
    }
    // A real opponent brings a player id, which the computer lacks, and the server decides which
    // of the two hosts.
    link->meet(found.name, found.host ? GameLink::Role::host : GameLink::Role::guest, false, found.ticket, found.avatar,
        found.player);
    // meet may have ended the link, so it is checked again before a room is opened for it.
    if (link && !link->over())
        openRoom(*link, found.match, found.ticket);
}

// --- An invitation ---

void FriendPlay::invited(const PlayLine::Invite& invite)
{
    // One invitation at a time, and none while the strip is open. The sender is told busy, which
    // differs from a refusal by the user.
    if (m_pending || (m_services.stripOpen && m_services.stripOpen()) || !m_services.snowman) {
        decline(invite.match, invite.ticket, true);
        return;
    }
    // Set before the snowman is shown, so an answer given during that call finds the entry and
    // clears it.
    m_pending = invite.match;
    // The line cleaned the name; set apart, it cannot reorder the snowman's sentence.
    const bool shown = m_services.snowman->showPlayInvite(
        invite.match, isolated(invite.from), [self = QPointer(this), invite](std::optional<bool> choice) {
            if (self)
                self->answer(invite, choice);
        });
    // Without a screen the invitation is dropped, and nothing is sent.
    if (!shown && m_pending == invite.match)
        m_pending.reset();
}

void FriendPlay::cancelled(const QString& match)
{
    if (m_services.snowman)
        m_services.snowman->withdraw(snowmanKey(match));
}

void FriendPlay::answer(const PlayLine::Invite& invite, std::optional<bool> choice)
{
    // The answer may belong to an older invitation than the pending one, so the matches are
    // compared before clearing.
    if (m_pending == invite.match)
        m_pending.reset();
    // No choice was made, for example because the invitation was withdrawn, so nothing is sent.
    if (!choice)
        return;
    if (!*choice) {
        decline(invite.match, invite.ticket, false);
        return;
    }
    nameFirst([self = QPointer(this), invite] {
        if (self)
            self->join(invite);
    });
}

void FriendPlay::join(const PlayLine::Invite& invite)
{
    std::shared_ptr<GameLink> link = makeLink(GameLink::Role::guest, invite.from);
    // startOnline has to keep the link alive, because openRoom uses this reference after the
    // pointer was moved.
    GameLink& joined = *link;
    m_services.startOnline(std::move(link));
    openRoom(joined, invite.match, invite.ticket);
}

void FriendPlay::decline(const QString& match, const QString& ticket, bool busy)
{
    // The match id becomes part of the URL's path: "a1" gives match/a1/decline. An id that is not
    // a plain segment could change that path, so nothing is sent for it.
    if (!PlayLine::plainSegment(match) || m_services.base.isEmpty())
        return;
    QNetworkRequest request(PlayLine::webURL(m_services.base, u"match/"_s + match + u"/decline"_s, ticket));
    // declineTimeout is in seconds and Qt expects milliseconds.
    request.setTransferTimeout(int(declineTimeout * 1000));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    QNetworkReply* reply = m_network.post(request, busy ? QByteArray(R"({"busy":true})") : R"({"busy":false})");
    // Whatever the server answers, the invitation is over here.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

// --- The room ---

void FriendPlay::openRoom(GameLink& link, const QString& match, const QString& ticket)
{
    // There is one room at a time. The old one is closed at once but destroyed later, as this call
    // may stem from one of its callbacks.
    if (m_room) {
        m_room->close();
        retire(std::move(m_room));
    }
    auto room = std::make_unique<PlayRoom>(m_services.base, match, ticket, m_services.clock);
    PlayRoom* made = room.get();
    link.setTicket(ticket);
    QPointer<GameLink> weak(&link);
    QPointer self(this);
    made->received = [weak](const Message& message) {
        if (weak)
            weak->receive(message);
    };
    made->lost = [weak] {
        if (weak)
            weak->roomLost();
    };
    made->replaced = [self, weak] {
        if (self)
            self->replaced(weak);
    };
    // The room takes over from the queue that found the opponent.
    disconnect(&link, &GameLink::done, this, nullptr);
    // Messages go out only while this room is the current one; after a change the comparison fails
    // and made is not touched.
    connect(&link, &GameLink::sending, this, [this, made](const Message& message) {
        if (m_room.get() == made)
            made->send(message);
    });
    // Must follow the disconnect above, which drops all connections from done to this object and
    // would take this one too.
    connect(&link, &GameLink::done, this, [this, made] {
        if (m_room.get() != made)
            return;
        made->close();
        retire(std::move(m_room));
    });
    // Stored before connecting, since the handlers above compare against m_room and would ignore a
    // room not yet in place.
    m_room = std::move(room);
    m_room->connect();
    if (weak && !weak->over())
        weak->roomOpened();
}

void FriendPlay::replaced(const QPointer<GameLink>& link)
{
    if (!link || link->over())
        return;
    // Another connection of this player took over: the match ends without a word.
    link->cutOff();
    // cutOff may have destroyed the link, so it is checked again. The strip closes only if this
    // link has a scene.
    if (link && link->scene() && m_services.closeStrip)
        m_services.closeStrip();
}

void FriendPlay::retire(std::unique_ptr<PlayRoom> room)
{
    if (!room)
        return;
    // The queued call does nothing but own the room, which dies with it once the event loop has
    // run it. Destroying it here could pull it from under its own running callback. The shared_ptr
    // makes the lambda copyable, which a unique_ptr would not.
    QMetaObject::invokeMethod(
        this, [gone = std::shared_ptr<PlayRoom>(std::move(room))] {}, Qt::QueuedConnection);
}

void FriendPlay::retire(std::unique_ptr<PlayQueue> queue)
{
    if (!queue)
        return;
    // A queue is cancelled here, whereas callers close a room themselves before retiring it.
    queue->cancel();
    QMetaObject::invokeMethod(
        this, [gone = std::shared_ptr<PlayQueue>(std::move(queue))] {}, Qt::QueuedConnection);
}

// --- The menu's dot ---

QImage FriendPlay::onlineDot(bool online, const QColor& offlineGrey, qreal scale)
{
    constexpr qreal side = 16;
    constexpr qreal inset = 4.5;
    // Rounded up so that no part of a point is cut off: at a scale of 1.1 the 16 points need 17.6
    // pixels and get 18. With the ratio set below, painting stays in points.
    QImage image(
        QSize(int(std::ceil(side * scale)), int(std::ceil(side * scale))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // 16 - 2 * 4.5 leaves a dot 7 points across. The offline ring's 1.2-point pen straddles that
    // outline, so the ring measures 8.2 outside.
    const QRectF oval(inset, inset, side - 2 * inset, side - 2 * inset);
    if (online) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0.2F, 0.78F, 0.35F));
    } else {
        painter.setPen(QPen(offlineGrey, 1.2));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawEllipse(oval);
    return image;
}

} // namespace nivola::play
