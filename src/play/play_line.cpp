/*
 * Keeps one socket open to the play server and emits invitations and cancellations as they arrive.
 * `connectNow` fetches a ticket, `doorAnswered` opens the socket with it, and `handle` reads what
 * comes in. A failed ticket call, a lost socket or an overdue pong ends in `fail`, which plans the
 * next try with a growing wait. Waking from sleep or a changed network drops the socket and plans
 * a fresh try with the failure count at zero.
 */
#include "play/play_line.h"

#include "core/json_record.h"
#include "network/server_api.h"
#include "platform/clock.h"
#include "platform/screen_state.h"
#include "play/layer.h"
#include "play/play_log.h"

#include <QCoroTask>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>

namespace nivola::play {

struct Door {
    QString ticket;
};

} // namespace nivola::play

namespace nivola::core {

// Has to stand before `fetchDoor`, whose `send<Door>` is the first use of this record.
template <>
struct JsonRecord<play::Door> {
    static constexpr auto fields = std::tuple{jsonField("ticket", &play::Door::ticket)};
};

} // namespace nivola::core

namespace nivola::play {

using namespace Qt::StringLiterals;

namespace {

constexpr double leastFactor = 0.8;
constexpr double mostFactor = 1.2;

// The door ticket, or none when the call failed in any way.
QCoro::Task<std::optional<QString>> fetchDoor(ServerAPI& api)
{
    // A failure comes back as none instead of an exception, so `doorAnswered` has a single path
    // into the back-off. The API is held by reference across the await and has to outlive it.
    try {
        const Door door = co_await api.send<Door>(u"api/play/door"_s, Json::object());
        co_return door.ticket;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

} // namespace

PlayLine::PlayLine(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.networkKey)
        m_services.networkKey = &systemNetworkKey;
    if (!m_services.draw) {
        m_services.draw
            = [](double lo, double hi) { return lo + (hi - lo) * QRandomGenerator::global()->generateDouble(); };
    }
    if (m_services.base.isEmpty())
        qCInfo(lcPlay, "no play server is set: invitations cannot arrive");
    if (m_services.screen)
        connect(m_services.screen, &ScreenState::woke, this, &PlayLine::woke);
    watchNetwork();
    // Queued, so the first try starts from the event loop, after the creator has had the chance to
    // connect to the signals.
    QMetaObject::invokeMethod(this, &PlayLine::connectNow, Qt::QueuedConnection);
}

PlayLine::~PlayLine() = default;

bool PlayLine::plainSegment(const QString& id)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9_-]{1,128}$"_s);
    return plain.match(id).hasMatch();
}

QUrl PlayLine::socketURL(const QUrl& base, const QString& path, const QString& ticket)
{
    QUrl url = base;
    QString basePath = url.path();
    // Slashes at the end are cut so the join has exactly one: "/play/" and "door" give
    // "/play/door", and an empty base path gives "/door".
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    // `path()` returned decoded text, so it goes back as decoded; otherwise a percent sign in it
    // could be taken for an escape.
    url.setPath(basePath + u'/' + path, QUrl::DecodedMode);
    QUrlQuery query;
    // Encoded by hand because QUrlQuery leaves a plus sign as it is, and many servers read that as
    // a space: "a+b" has to travel as "a%2Bb".
    query.addQueryItem(u"ticket"_s, QString::fromLatin1(QUrl::toPercentEncoding(ticket)));
    url.setQuery(query);
    return url;
}

QUrl PlayLine::webURL(const QUrl& base, const QString& path, const QString& ticket)
{
    QUrl url = socketURL(base, path, ticket);
    const QString scheme = url.scheme();
    // The secure schemes stay secure, wss becoming https; every other scheme becomes http.
    url.setScheme(scheme == u"wss"_s || scheme == u"https"_s ? u"https"_s : u"http"_s);
    return url;
}

QString PlayLine::systemNetworkKey()
{
    QStringList names;
    for (const QNetworkInterface& face : QNetworkInterface::allInterfaces()) {
        const auto flags = face.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack))
            names.append(face.name());
    }
    return names.join(u',');
}

void PlayLine::watchNetwork()
{
    const auto read = [this] { networkChanged(m_services.networkKey()); };
    if (QNetworkInformation::loadBackendByName(u"networkmanager")) {
        // A move to another network keeps the line reachable: every change the service tells of
        // may come with other interfaces.
        const QNetworkInformation* information = QNetworkInformation::instance();
        connect(information, &QNetworkInformation::reachabilityChanged, this, read);
        connect(information, &QNetworkInformation::transportMediumChanged, this, read);
        connect(information, &QNetworkInformation::isBehindCaptivePortalChanged, this, read);
        connect(information, &QNetworkInformation::isMeteredChanged, this, read);
    } else {
        m_networkPoll = m_services.clock.start(networkPoll, Clock::Repeat::repeating, read);
    }
    // The first reading only records the key, so that later ones have something to differ from.
    read();
}

bool PlayLine::retryPending() const
{
    return m_retry && m_retry->isActive();
}

void PlayLine::connectNow()
{
    // Makes an extra call harmless: a retry that fires while a ticket is on its way or a socket is
    // open does nothing.
    if (m_socket || m_connecting || m_services.base.isEmpty())
        return;
    m_connecting = true;
    if (m_retry)
        m_retry->stop();
    // With `this` as the context, the answer is not delivered once the line is destroyed.
    QCoro::connect(
        fetchDoor(m_services.api), this, [this](const std::optional<QString>& ticket) { doorAnswered(ticket); });
}

void PlayLine::doorAnswered(const std::optional<QString>& ticket)
{
    // Cleared before anything else, since `connectNow` refuses to start while it is set and a
    // failed ticket would otherwise be the last try.
    m_connecting = false;
    if (m_socket)
        return;
    if (!ticket) {
        fail();
        return;
    }
    m_socket = PlaySocket::open(socketURL(m_services.base, u"door"_s, *ticket), m_services.clock);
    PlaySocket* socket = m_socket.get();
    connect(socket, &PlaySocket::received, this, [this](const std::optional<Message>& object) {
        // Any message proves the line works, even one that could not be read. Merely opening the
        // socket does not reset the count, so a server that accepts and hangs up still meets
        // growing waits.
        m_failures = 0;
        if (object)
            handle(*object);
    });
    connect(socket, &PlaySocket::failed, this, [this](int closeCode) {
        // Another connection has taken this one's place. Trying again would push that one out in
        // turn, so no retry is planned; a wake or a network change can still bring the line back.
        if (closeCode == PlaySocket::replacedClosure)
            drop();
        else
            fail();
    });
    connect(socket, &PlaySocket::ponged, this, [this] {
        m_pongDue.reset();
        m_failures = 0;
    });
    startPinging();
}

void PlayLine::handle(const Message& message)
{
    const std::optional<std::string> type = messageType(message);
    // Used only once the type has matched, which means the message is an object and can be
    // searched by key.
    const auto text = [&](const char* key) -> std::optional<QString> {
        const auto found = message.find(key);
        if (found == message.end() || !found->is_string())
            return std::nullopt;
        return QString::fromStdString(found->get<std::string>());
    };
    if (type == "invite") {
        const std::optional<QString> match = text("match");
        const std::optional<QString> from = text("from");
        const std::optional<QString> ticket = text("ticket");
        // An invitation lacking any of the three is ignored. Only the name is cleaned and cut,
        // being text for show; the match and the ticket go on as they came.
        if (match && from && ticket)
            Q_EMIT invited({*match, cleanText(*from, nameGraphemes), *ticket});
    } else if (type == "cancel") {
        if (const std::optional<QString> match = text("match"))
            Q_EMIT cancelled(*match);
    }
}

void PlayLine::startPinging()
{
    // A deadline left from an earlier socket would make the first ping fail the new one.
    m_pongDue.reset();
    ping();
    m_pinger = m_services.clock.start(pingInterval, Clock::Repeat::repeating, [this] { ping(); });
}

void PlayLine::ping()
{
    if (!m_socket)
        return;
    const double now = m_services.clock.now();
    // A pong clears the deadline, so one that is still set and past means no answer came. It is
    // checked only here and moved on by every ping, so `pongWait` has to be shorter than
    // `pingInterval` for a silent line to be noticed.
    if (m_pongDue && now > *m_pongDue) {
        fail();
        return;
    }
    m_pongDue = now + pongWait;
    m_socket->ping();
}

// Leaves the failure count and the retry alone; each caller decides whether and when to try again.
void PlayLine::drop()
{
    if (m_pinger)
        m_pinger->stop();
    m_pongDue.reset();
    m_socket.reset();
}

void PlayLine::fail()
{
    drop();
    ++m_failures;
    // The first failure takes the first wait, and once the table runs out the last one repeats.
    // The count is raised beforehand, so the index cannot fall below 0.
    const auto step = std::size_t(std::min<int>(m_failures, int(backOff.size()))) - 1;
    // Spread by a fifth either way, so a wait of 10 s becomes 8 to 12 s and clients cut off
    // together do not all return together.
    scheduleRetry(backOff[step] * m_services.draw(leastFactor, mostFactor));
}

void PlayLine::scheduleRetry(double seconds)
{
    m_retry = m_services.clock.start(seconds, Clock::Repeat::once, [this] { connectNow(); });
}

void PlayLine::woke()
{
    // A socket from before the sleep may be dead without having said so; dropping it now saves
    // waiting for a missed pong.
    drop();
    m_failures = 0;
    scheduleRetry(wakeDelay);
}

void PlayLine::networkChanged(const QString& key)
{
    // An empty key, with no network up, starts nothing but is still recorded. So "wlan0", then
    // empty, then "wlan0" again reconnects at the last step, although the name is the same as
    // before.
    if (m_network && *m_network != key && !key.isEmpty()) {
        drop();
        m_failures = 0;
        scheduleRetry(networkDelay);
    }
    m_network = key;
}

} // namespace nivola::play
