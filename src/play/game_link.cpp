/*
 * Carries one online match from the first meeting to the last message. Peer messages enter through
 * receive(), which queues orders, events and snapshots, and the scene's step() drains those queues
 * once a frame, so the network does not touch the match between frames. On the host, broadcast()
 * then sends out what the frame produced; on the guest, press() sends orders and waits for the
 * host's match to show their effect. m_started and m_over gate nearly everything: begin() sets the
 * first once, and the several ways of ending set the second before emitting done(). m_reported
 * keeps the result from being reported twice.
 */
#include "play/game_link.h"

#include "core/language_choice.h"
#include "core/usage_events.h"
#include "game/game_rules.h"
#include "game/game_scene.h"
#include "platform/clock.h"
#include "play/layer.h"
#include "play/match_snapshot.h"
#include "play/play_log.h"
#include "play/play_texts.h"
#include "texts/language.h"
#include "texts/strings.h"

#include <QPointer>

namespace nivola::play {

using namespace Qt::StringLiterals;

namespace {

constexpr double pressWindow = 1; // s over which mostOrdersASecond counts
constexpr double soonestStandIn = 0.7; // s from meeting a stand-in to the start
constexpr double latestStandIn = 1.8;

} // namespace

// m_opened reads the clock through m_services and m_heardAt copies m_opened, so these members must
// stay declared in this order.
GameLink::GameLink(Services services, Role role, const QString& friendName, Kind kind, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_role(role)
    , m_kind(kind)
    , m_random(false)
    , m_opened(m_services.clock.now())
    , m_heardAt(m_opened)
{
    const QString name = cleanText(friendName, nameGraphemes);
    m_opponent = {name, avatarFor(name, std::nullopt), std::nullopt};
}

// The opponent's name stays empty here, which is how meet() knows that nobody has been found yet.
// The host role is provisional until meet() sets the real one.
GameLink::GameLink(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_role(Role::host)
    , m_kind(Kind::stranger)
    , m_random(true)
    , m_opened(m_services.clock.now())
    , m_heardAt(m_opened)
{
}

GameLink::~GameLink() = default;

std::uint64_t GameLink::freshSeed() const
{
    return m_services.seed ? m_services.seed() : GameRandom::systemSeed();
}

// The name is cleaned first because the avatar is worked out from the cleaned name.
void GameLink::setOpponent(Peer opponent)
{
    opponent.name = cleanText(opponent.name, nameGraphemes);
    opponent.avatar = avatarFor(opponent.name, opponent.avatar);
    m_opponent = std::move(opponent);
}

MatchLink::Opponent GameLink::opponent() const
{
    return {m_opponent.name.isEmpty() ? QString() : isolated(m_opponent.name), m_opponent.avatar};
}

QString GameLink::ownName() const
{
    const std::optional<OwnProfile> own = m_services.profile ? m_services.profile() : std::nullopt;
    return own ? own->username : QString();
}

int GameLink::ownAvatar() const
{
    const std::optional<OwnProfile> own = m_services.profile ? m_services.profile() : std::nullopt;
    return own ? avatarFor(own->username, own->avatar) : 0;
}

void GameLink::meet(const QString& name, Role role, bool bot, const QString& ticket, std::optional<int> avatar,
    std::optional<int> player)
{
    if (!m_random || !m_opponent.name.isEmpty() || m_over)
        return;
    // Whole seconds, rounded down: a wait of 12.9 s counts as 12.
    m_waited = int(m_services.clock.now() - m_opened);
    m_role = role;
    m_kind = bot ? Kind::standIn : Kind::stranger;
    const QString clean = cleanText(name, nameGraphemes);
    m_opponent = {clean, avatarFor(clean, avatar), bot ? std::nullopt : player};
    Q_EMIT introduced();
    GameRandom draws(freshSeed());
    if (bot) {
        m_ticket = ticket;
        m_bot = KrampusBrain::standIn(freshSeed(), draws.chance(0.5));
        disconnect(this, &GameLink::sending, nullptr, nullptr);
    }
    if (m_scene)
        m_scene->showFoundPlayer();
    if (bot) {
        // The user may quit during this delay; begin() then finds m_over set and does nothing.
        m_services.clock.after(draws.between(soonestStandIn, latestStandIn), this, [this] { begin(); });
    }
}

void GameLink::begin()
{
    if (m_started || m_over)
        return;
    m_started = true;
    if (m_scene)
        m_scene->startMatch(GameDifficulty::harder);
    QVariantMap properties{{u"mode"_s, m_random ? u"random"_s : u"friend"_s}};
    if (m_random) {
        properties[u"opponent"_s] = m_bot ? u"bot"_s : u"human"_s;
        properties[u"waited"_s] = m_waited;
    }
    m_services.usage.capture(u"play game"_s, properties);
}

// With m_over set, a snapshot or timer that comes late can no longer start the match.
void GameLink::giveUp(const QString& text)
{
    if (m_started || m_over)
        return;
    m_over = true;
    if (m_scene)
        m_scene->showNotice(text, currentStrings().game.close);
    Q_EMIT done();
}

void GameLink::roomOpened()
{
    if (m_role != Role::guest)
        return;
    m_services.clock.after(guestPatience, this, [this] {
        if (!m_started)
            giveUp(currentStrings().game.left(isolated(m_opponent.name)));
    });
}

// Before the start this is a failed meeting, worded by role: the host's friend did not answer, the
// guest's host left. After it, the player who stayed wins as santa, which is the local side on
// both screens. A match that already has a winner keeps it.
void GameLink::opponentLeft()
{
    if (!m_started) {
        const QString name = isolated(m_opponent.name);
        giveUp(m_role == Role::host ? currentStrings().game.noAnswer(name) : currentStrings().game.left(name));
        return;
    }
    if (m_over)
        return;
    m_over = true;
    Q_EMIT done();
    if (m_scene && !m_scene->match().winner) {
        // Set before the match ends, so that whatever the ending sets off can already read
        // deserted().
        m_deserted = true;
        m_scene->match().end(GameSide::santa);
    }
}

void GameLink::roomLost()
{
    if (!m_started) {
        opponentLeft();
        return;
    }
    if (m_over)
        return;
    // Nobody knows who left: the match ends without a winner, and neither side reports.
    m_over = true;
    m_reported = true;
    Q_EMIT done();
    if (m_scene && !m_scene->match().winner)
        m_scene->showNotice(currentStrings().errors.offline, currentStrings().game.close);
}

void GameLink::cutOff()
{
    if (m_over)
        return;
    m_over = true;
    // Marking the result as reported makes any later report() return early.
    m_reported = true;
    Q_EMIT done();
}

// Leaving a running match counts as a loss, while leaving before the start or after a winner
// reports nothing here.
void GameLink::quit()
{
    if (m_over)
        return;
    if (m_started && m_scene && !m_scene->match().winner)
        report(u"loss"_s, m_scene->match().time);
    end(true);
}

void GameLink::end(bool sendBye)
{
    m_over = true;
    if (sendBye)
        Q_EMIT sending(Message{{"t", "bye"}});
    Q_EMIT done();
}

// Marking the result as reported first means that no win or loss follows a block. Blocking after
// the match is over still hides the opponent, but sends no second farewell.
void GameLink::block()
{
    if (m_blocked)
        return;
    m_blocked = true;
    m_reported = true;
    if (m_services.hide)
        m_services.hide(m_opponent, u"block"_s, m_ticket);
    if (m_over)
        return;
    end(true);
    if (m_scene)
        m_scene->showBlocked();
}

void GameLink::matchOver(GameMatch& match, bool santaWon)
{
    if (m_blocked)
        return;
    // The outcome is the winner the finish card names, so the two never disagree.
    report(santaWon ? u"win"_s : u"loss"_s, match.time);
}

void GameLink::report(const QString& outcome, double seconds)
{
    if (m_reported || !m_ticket)
        return;
    m_reported = true;
    if (!m_services.report)
        return;
    // The answer may come after the link or its scene is gone, so both are checked before the
    // points are passed on.
    QPointer<GameLink> self(this);
    m_services.report(*m_ticket, outcome, int(roundHalfAway(seconds)), [self](int points, bool tierUp) {
        if (self && self->m_scene)
            Q_EMIT self->pointsChanged(points, tierUp);
    });
}

void GameLink::sayHi()
{
    const std::optional<OwnProfile> own = m_services.profile ? m_services.profile() : std::nullopt;
    if (!own || own->username.isEmpty())
        return;
    Q_EMIT sending(Message{{"t", "hi"}, {"name", own->username.toStdString()}, {"av", own->avatar}, {"p", own->id}});
}

void GameLink::receive(const Message& message)
{
    const std::optional<std::string> type = messageType(message);
    if (!type)
        return;
    // The match's own messages; the chat bounds its lines itself.
    if ((*type == "c" || *type == "s" || *type == "e") && !heardInTime())
        return;
    if (*type == "c") {
        // Orders beyond the waiting limit are dropped, which bounds the work of one frame.
        if (m_role != Role::host || !m_started || m_over || m_orders.size() >= mostWaitingOrders)
            return;
        if (const std::optional<GameOrder> order = parseOrder(message))
            m_orders.push_back(*order);
    } else if (*type == "s" || *type == "e") {
        if (m_role != Role::guest || m_over)
            return;
        if (*type == "e") {
            keepEvents(message);
            return;
        }
        keepSnapshot(message);
        // Only a snapshot starts the guest's match; events that come earlier wait in m_heard.
        begin();
    } else if (*type == "joined") {
        // A reconnecting player joins again; the match is under way by then.
        if (m_started)
            return;
        sayHi();
        const auto role = message.find("role");
        if (m_role == Role::host && role != message.end() && *role == "guest")
            begin();
    } else if (*type == "hi") {
        hear(message);
    } else if (*type == "chat" || *type == "chat-ok") {
        if (m_kind != Kind::standIn)
            Q_EMIT heard(message);
    } else if (*type == "declined") {
        if (!m_started)
            giveUp(currentStrings().game.cantPlay(isolated(m_opponent.name)));
    } else if (*type == "bye") {
        opponentLeft();
    }
    // "gone" is the owner's word for a lost room and never comes from a player.
}

bool GameLink::heardInTime()
{
    const double now = m_services.clock.now();
    // The exchange yields the time since the last match message and moves the mark to now: a
    // message 0.1 s after the previous one refills by 0.1 s, then takes its own share.
    m_messages.refill(now - std::exchange(m_heardAt, now));
    if (m_messages.take())
        return true;
    if (!m_over) {
        qCWarning(lcPlay, "the other player sent more than %g messages a second; the match ends as if they left",
            mostMessagesASecond);
        opponentLeft();
    }
    return false;
}

void GameLink::keepSnapshot(const Message& message)
{
    m_snapshot = message;
}

void GameLink::keepEvents(const Message& message)
{
    const auto entries = message.find("v");
    if (entries == message.end() || !entries->is_array())
        return;
    for (const Message& entry : *entries) {
        // Once the list is full, further entries are lost until step() empties it.
        if (m_heard.size() >= mostEventEntries)
            return;
        m_heard.push_back(entry);
    }
}

void GameLink::hear(const Message& message)
{
    // A stranger's name and id are the queue's; a friend introduces themselves once.
    if (m_kind != Kind::friendMatch || m_heardHi)
        return;
    const auto name = message.find("name");
    if (name == message.end() || !name->is_string())
        return;
    const QString clean = cleanText(QString::fromStdString(name->get<std::string>()), nameGraphemes);
    if (clean.isEmpty())
        return;
    // Set only after a usable name, so an introduction with a missing or empty one leaves room for
    // a later one. An id below 1 is dropped, but the name is kept.
    m_heardHi = true;
    const std::optional<int> avatar = readInt(message, "av");
    const std::optional<int> id = readInt(message, "p");
    m_opponent = {clean, avatarFor(clean, avatar), id && *id >= 1 ? id : std::nullopt};
    if (m_scene)
        m_scene->updateNameTags();
    Q_EMIT introduced();
}

void GameLink::step(GameMatch& match, double dt)
{
    if (m_role == Role::guest) {
        // Only the newest snapshot is shown: the ones it replaced would be drawn and undone
        // within the frame. The events of every message are, in the order they came.
        if (!m_heard.empty())
            applyEvents(Message{{"v", std::exchange(m_heard, Message::array())}}, m_mirror.byID, match);
        if (m_snapshot)
            m_mirror.apply(*std::exchange(m_snapshot, std::nullopt), match);
        m_mirror.since += dt;
        m_mirror.glide(match, dt);
        return;
    }
    if (m_bot)
        m_bot->update(match, dt);
    std::vector<GameOrder> orders;
    // The swap leaves m_orders empty, so each order is applied in one frame only.
    orders.swap(m_orders);
    for (const GameOrder& order : orders)
        match.apply(GameSide::krampus, order);
    match.step(dt);
}

// Events gather over the frames between two sendings and leave ahead of the snapshot, the order in
// which the guest applies them.
void GameLink::broadcast(GameMatch& match, const std::vector<GameEvent>& events, double dt)
{
    if (m_role != Role::host || !m_started || m_over || m_sentEnd || m_bot)
        return;
    for (const GameEvent& event : events) {
        if (std::optional<Message> entry = encodeEvent(event))
            m_happened.push_back(std::move(*entry));
    }
    m_clock += dt;
    // A winner is sent at once instead of waiting out the interval; m_sentEnd then stops all
    // further sending.
    if (m_clock < sendInterval && !match.winner)
        return;
    // The excess is carried over, so 0.116 s leaves 0.016 s and the average rate holds. After a
    // stall of 0.35 s the remaining 0.25 s is capped at 0.1 s, which brings one early sending on
    // the next frame rather than a burst.
    m_clock = std::min(sendInterval, m_clock - sendInterval);
    if (!m_happened.empty()) {
        Q_EMIT sending(Message{{"t", "e"}, {"v", m_happened}});
        m_happened = Message::array();
    }
    Q_EMIT sending(snapshot(match));
    m_sentEnd = match.winner.has_value();
}

// Counts the orders sent within a sliding second. After ten orders between 5.0 and 5.4 s, one at
// 5.9 s is refused; at 6.0 s the first has aged out and another fits. Refused orders use up
// nothing, and true means sent, not yet carried out by the host.
bool GameLink::press(GameMatch& match, const GameOrder& order)
{
    const double now = m_services.clock.now();
    while (!m_pressed.empty() && now - m_pressed.front() >= pressWindow)
        m_pressed.pop_front();
    if (m_role != Role::guest || !m_started || m_pressed.size() >= mostOrdersASecond
        || !match.allows(GameSide::santa, order))
        return false;
    m_pressed.push_back(now);
    Q_EMIT sending(orderMessage(order));
    return true;
}

} // namespace nivola::play
