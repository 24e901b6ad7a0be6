/*
 * Keeps the friends data in step with the server and holds the queue of deliveries until their
 * parts have arrived. While the account is available a repeating timer runs sync, whose reply
 * apply puts in place of the old lists and merges into the queue. The queue and the ids already
 * brought are stored in the defaults and survive a sign-out; the lists do not. The calls that
 * change something on the server wait for its reply before they touch local state, and let errors
 * through to their caller. A generation number, raised at each start and stop, makes replies to an
 * earlier session count for nothing.
 */
#include "friends/friends.h"

#include "core/language_choice.h"
#include "core/usage_events.h"
#include "friends/layer.h"
#include "network/account.h"
#include "network/server_api.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/screen_state.h"
#include "texts/strings.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <map>
#include <string>

namespace nivola::friends {

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcFriendsService, "nivola.friends")

const QString queueKey = u"trainQueue"_s;
const QString broughtKey = u"trainBrought"_s; // ids of the deliveries brought last
const QString unreadQueueKey = u"trainQueueUnread"_s; // a stored queue that did not read
} // namespace

// The bodies and replies of the web API's friends calls, named for the JSON records.
namespace wire {

struct Ask {
    qint64 items = 3;
};
struct Named {
    QString name;
};
struct MacBody {
    QString id;
    QString name;
};
struct Emailed {
    bool emailed = false;
};
struct Done {
    bool ok = false;
};
struct AnswerBody {
    qint64 id = 0;
    bool accept = false;
};
struct SendBody {
    QString to;
    Cargo cargo;
    std::optional<QString> card;
};

} // namespace wire

namespace {

using Texts = std::map<std::string, QString>;

// A reply {"ok": false} is no success.
void requireOk(const wire::Done& done)
{
    // Throwing ends the calling coroutine before its local changes, so a refused removal leaves
    // the entry in its list.
    if (!done.ok)
        throw ServerAPI::Rejected(strings(currentLanguage()).errors.generic);
}

// Tells whether anything was erased; the order of the rest is kept.
template <typename T>
bool eraseWhere(std::vector<T>& list, auto matches)
{
    return std::erase_if(list, matches) > 0;
}

} // namespace

} // namespace nivola::friends

namespace nivola::core {

// These specialisations have to stand before the coroutines below that send or read the records,
// since a template must be specialised before its first use.
template <>
struct JsonRecord<friends::wire::Ask> {
    static constexpr auto fields = std::tuple{jsonField("items", &friends::wire::Ask::items)};
};
template <>
struct JsonRecord<friends::wire::Named> {
    static constexpr auto fields = std::tuple{jsonField("name", &friends::wire::Named::name)};
};
template <>
struct JsonRecord<friends::wire::MacBody> {
    static constexpr auto fields
        = std::tuple{jsonField("id", &friends::wire::MacBody::id), jsonField("name", &friends::wire::MacBody::name)};
};
template <>
struct JsonRecord<friends::wire::Emailed> {
    static constexpr auto fields = std::tuple{jsonField("emailed", &friends::wire::Emailed::emailed)};
};
template <>
struct JsonRecord<friends::wire::Done> {
    static constexpr auto fields = std::tuple{jsonField("ok", &friends::wire::Done::ok)};
};
template <>
struct JsonRecord<friends::wire::AnswerBody> {
    static constexpr auto fields = std::tuple{
        jsonField("id", &friends::wire::AnswerBody::id), jsonField("accept", &friends::wire::AnswerBody::accept)};
};
template <>
struct JsonRecord<friends::wire::SendBody> {
    static constexpr auto fields = std::tuple{jsonField("to", &friends::wire::SendBody::to),
        jsonField("cargo", &friends::wire::SendBody::cargo), jsonField("card", &friends::wire::SendBody::card)};
};

} // namespace nivola::core

namespace nivola::friends {

Friends::Friends(const Services& services, QObject* parent)
    : QObject(parent)
    , m_api(services.api)
    , m_account(services.account)
    , m_defaults(services.defaults)
    , m_clock(services.clock)
    , m_events(services.events)
{
    // The stored queue and brought ids must be in place before follow can start a sync, because
    // merge compares new deliveries with both.
    restore();
    connect(&m_account, &Account::availableChanged, this, &Friends::follow);
    // The timer exists only while the account is available, so waking without an account asks for
    // nothing.
    connect(&services.screen, &ScreenState::woke, this, [this] {
        if (m_timer)
            sync();
    });
    // The signal tells only of later changes, so the present state is passed in once by hand.
    follow(m_account.available());
}

Friends::~Friends() = default;

void Friends::restore()
{
    // Read before the queue: dropping an empty delivery below stores the brought list anew, which
    // would lose the old ids if they were not loaded yet.
    if (const std::optional<nlohmann::json> brought = m_defaults.list(broughtKey)) {
        for (const auto& id : *brought)
            if (id.is_number_integer())
                m_brought.push_back(id.get<qint64>());
        // The newest ids stand at the end, so the surplus is cut from the front.
        if (m_brought.size() > keptBrought)
            m_brought.erase(m_brought.begin(), m_brought.end() - qsizetype(keptBrought));
    }
    if (const std::optional<QByteArray> stored = m_defaults.data(queueKey)) {
        if (std::optional<std::vector<Delivery>> queue = readQueue(*stored)) {
            // Stored deliveries go through received just as a fresh reply does.
            for (Delivery& delivery : *queue)
                delivery = received(std::move(delivery));
            const std::size_t read = queue->size();
            std::erase_if(*queue, [this](const Delivery& delivery) { return takenAsBrought(delivery); });
            m_queue = std::move(*queue);
            // Written back only when an empty delivery was dropped; otherwise the stored queue is
            // left as it is.
            if (m_queue.size() != read)
                saveQueue();
        } else {
            // The bytes are kept in memory until saveQueue is about to write over them, and are
            // then put under a key of their own.
            m_unreadQueue = stored;
        }
    }
}

// Both a test and an act: for a delivery with empty cargo it also notes the id as brought, so that
// a later sync does not queue it again.
bool Friends::takenAsBrought(const Delivery& delivery)
{
    if (!delivery.cargo.isEmpty())
        return false;
    // Nothing of it would ever arrive: it would stand at the head of the queue for good.
    qCWarning(lcFriendsService, "friends: delivery %lld holds nothing to bring and is taken as brought",
        static_cast<long long>(delivery.id));
    noteBrought(delivery.id);
    return true;
}

void Friends::follow(bool available)
{
    // A repeated signal with the same value must not raise the generation or clear the lists.
    if (m_available == available)
        return;
    m_available = available;
    if (available)
        startSyncing();
    else
        stopSyncing();
}

void Friends::startSyncing()
{
    if (m_timer)
        return;
    // Raised before the first sync, which remembers the number it started under.
    ++m_generation;
    m_timer = m_clock.start(syncInterval, Clock::Repeat::repeating, [this] { sync(); });
    sync();
}

void Friends::stopSyncing()
{
    // From here a reply still on its way no longer matches, so it cannot fill the lists again.
    // m_queue and m_brought are left alone: what was picked up is still to be brought.
    ++m_generation;
    m_timer.reset();
    m_quick.reset();
    m_friends.clear();
    m_macs.clear();
    m_invited.clear();
    // Remembered before the list is cleared, as requestsListed is sent only if there were requests
    // to take away.
    const bool hadRequests = !m_requests.empty();
    m_requests.clear();
    m_name.reset();
    // A sync still waiting belongs to the account that went; its reply is dropped.
    m_syncing = false;
    Q_EMIT changed();
    if (hadRequests)
        Q_EMIT requestsListed();
}

QCoro::Task<> Friends::sync()
{
    // One sync at a time: a timer tick, a wake or a call during a running sync returns at once and
    // is not made up for.
    if (!m_account.available() || m_syncing)
        co_return;
    // The object may be gone when the reply comes, so what is needed around the wait is kept in
    // the coroutine's own frame.
    const QPointer self(this);
    const std::uint64_t generation = m_generation;
    ServerAPI& api = m_api;
    Account& account = m_account;
    setSyncing(true);
    std::optional<Overview> overview;
    std::optional<ReportedError> failure;
    try {
        overview = (co_await api.send<Strict<Overview>>(u"api/friends"_s, wire::Ask{}, account)).value;
    } catch (const ServerError& error) {
        failure = ReportedError{QString::fromUtf8(error.what()), {}, std::nullopt};
    }
    // Must come before any use of members. On a changed generation m_syncing is left alone too:
    // stopSyncing has cleared it, and by now it may belong to a newer sync. A failure from the old
    // session is not reported either.
    if (!self || generation != self->m_generation)
        co_return;
    if (!overview) {
        self->m_events.reportError(u"friends sync"_s, failure);
        self->setSyncing(false);
        co_return;
    }
    self->apply(generation, received(std::move(*overview)));
}

void Friends::apply(std::uint64_t generation, Overview overview)
{
    if (generation != m_generation || !m_account.available())
        return;
    m_name = std::move(overview.name);
    m_friends = std::move(overview.friends);
    // A reply that leaves out the computers or the invitations empties those lists; the former
    // entries are not kept.
    m_macs = std::move(overview.macs).value_or(std::vector<KeyMac>{});
    m_invited = std::move(overview.invited).value_or(std::vector<Invited>{});
    m_requests = std::move(overview.requests);
    m_invitesLeft = overview.invitesLeft;
    if (!overview.deliveries.empty()) {
        merge(overview.deliveries);
        saveQueue();
        // Counts what the reply held, including deliveries that merge skipped as known or empty.
        m_events.capture(u"deliveries picked up"_s, {{u"count"_s, qint64(overview.deliveries.size())}});
    }
    m_syncedAt = m_clock.wallNow();
    // Set directly, not through setSyncing, so that changed is sent once, when the new state is
    // complete.
    m_syncing = false;
    Q_EMIT changed();
    Q_EMIT requestsListed();
}

void Friends::merge(const std::vector<Delivery>& deliveries)
{
    // The server may list a delivery again after it was picked up. One still queued is found in
    // m_queue, one already finished in m_brought, and neither comes twice.
    const auto known = [&](qint64 id) {
        return std::ranges::any_of(m_queue, [&](const Delivery& queued) { return queued.id == id; })
            || std::ranges::find(m_brought, id) != m_brought.end();
    };
    std::vector<Delivery> kept;
    for (const Delivery& delivery : deliveries) {
        if (known(delivery.id) || takenAsBrought(delivery))
            continue;
        // Those in kept count as well, since they join m_queue only after the loop. The ones left
        // out are not noted as brought, so a later sync can still take them.
        if (m_queue.size() + kept.size() >= Received::mostDeliveries) {
            qCWarning(lcFriendsService, "friends: the train queue is full; later deliveries wait on the server");
            break;
        }
        kept.push_back(delivery);
    }
    m_queue.insert(m_queue.end(), kept.begin(), kept.end());
}

void Friends::setSyncing(bool syncing)
{
    if (m_syncing == syncing)
        return;
    m_syncing = syncing;
    Q_EMIT changed();
}

void Friends::watchClosely(bool on)
{
    // Each call begins by ending the former quick timer, so switching on again starts a fresh span
    // and switching off needs nothing more.
    m_quick.reset();
    if (!on || !m_account.available())
        return;
    // Asks at once, as the timer's first tick comes only after quickInterval.
    sync();
    m_quickUntil = m_clock.now() + quickSpan;
    m_quick = m_clock.start(quickInterval, Clock::Repeat::repeating, [this] {
        if (m_clock.now() > m_quickUntil) {
            // Stopped and not reset, because this runs inside the timer's own callback, which a
            // reset would destroy.
            m_quick->stop();
            return;
        }
        sync();
    });
}

std::vector<Friend> Friends::destinations() const
{
    std::vector<Friend> places;
    for (const Friend& person : m_friends) {
        // A friend without a list of computers is one destination. With a list each computer is
        // one, and an empty list gives none.
        if (!person.macs) {
            places.push_back({person.id, person.name, person.online, std::nullopt});
            continue;
        }
        // Friend "7" with computer "m2" becomes the id "7|m2"; send tells a friend's computer by
        // that bar.
        for (const FriendMac& mac : *person.macs)
            places.push_back({person.id + u'|' + mac.id, person.name + u" · "_s + mac.name, mac.online, std::nullopt});
    }
    for (const KeyMac& mac : m_macs)
        if (!mac.isThis)
            places.push_back({mac.id, mac.name, mac.online, std::nullopt});
    return places;
}

void Friends::adoptName(const QString& name)
{
    // Changes the name here and in the defaults only; setName is the one that tells the server.
    m_name = name;
    m_defaults.setText(nameKey, name);
    Q_EMIT changed();
}

void Friends::removeDelivery(qint64 id)
{
    if (eraseWhere(m_queue, [&](const Delivery& delivery) { return delivery.id == id; })) {
        // The id is stored as brought before the shorter queue is stored, so at no moment is the
        // delivery missing from both, which would let a sync queue it again.
        noteBrought(id);
        Q_EMIT changed();
    }
    saveQueue();
}

// Clears one part of a delivery, and removes the delivery with its last part. With a tree and a
// note, the tree's arrival only saves the queue; the note's then empties the cargo and ends in
// removeDelivery.
void Friends::arrived(qint64 id, Arrived part)
{
    bool emptied = false;
    for (Delivery& delivery : m_queue) {
        if (delivery.id != id)
            continue;
        Cargo& cargo = delivery.cargo;
        switch (part) {
        case Arrived::tree:
            cargo.tree.reset();
            break;
        case Arrived::snowman:
            cargo.snowman.reset();
            break;
        case Arrived::note:
            cargo.note.reset();
            break;
        }
        emptied = emptied || cargo.isEmpty();
    }
    // Done after the loop, since removeDelivery erases from the vector being walked. It also saves
    // and sends changed, hence the return.
    if (emptied) {
        removeDelivery(id);
        return;
    }
    saveQueue();
    Q_EMIT changed();
}

void Friends::noteBrought(qint64 id)
{
    // An id noted again moves to the end, so it stands there once and counts as the newest. The
    // list grows by at most one per call, so dropping one from the front is enough.
    std::erase(m_brought, id);
    m_brought.push_back(id);
    if (m_brought.size() > keptBrought)
        m_brought.erase(m_brought.begin());
    saveBrought();
}

// Turns the queue into bytes before touching the defaults, so a failure returns false with the
// stored data unchanged.
bool Friends::saveQueue()
{
    QByteArray data;
    try {
        data = queueData(m_queue);
    } catch (const Json::exception& error) {
        // What was stored stays: a queue is never lost to a value that cannot be written.
        qCWarning(lcFriendsService, "friends: the train queue could not be written: %s", error.what());
        return false;
    }
    // Happens once, just before the first overwrite: the queue that could not be read is moved
    // aside and not lost.
    if (m_unreadQueue) {
        m_defaults.setData(unreadQueueKey, *m_unreadQueue);
        m_unreadQueue.reset();
    }
    m_defaults.setData(queueKey, data);
    return true;
}

void Friends::saveBrought()
{
    // Starts as an array, so that an empty list is stored as an empty list and not as null.
    nlohmann::json ids = nlohmann::json::array();
    for (const qint64 id : m_brought)
        ids.push_back(id);
    m_defaults.setList(broughtKey, std::move(ids));
}

// Parameters are taken by value here and in the calls below, because a reference could outlive its
// argument while the coroutine waits.
QCoro::Task<> Friends::setName(QString name)
{
    const QPointer self(this);
    Texts body;
    body["name"] = name;
    const wire::Named reply = (co_await m_api.send<Strict<wire::Named>>(u"api/friends/name"_s, body, m_account)).value;
    if (!self)
        co_return;
    // The name in the reply is kept, not the one typed, as the server may have changed it.
    self->m_name = plainText(reply.name, Received::longestName);
    self->m_defaults.setText(nameKey, *self->m_name);
    self->m_events.capture(u"friend name set"_s);
    Q_EMIT self->changed();
}

QCoro::Task<QString> Friends::renameMac(QString id, QString name, QString from)
{
    const QPointer self(this);
    // A named body: GCC 12 destroys a temporary handed to a coroutine's parameter twice.
    const wire::MacBody body{id, name};
    const wire::Named reply = (co_await m_api.send<Strict<wire::Named>>(u"api/friends/mac"_s, body, m_account)).value;
    const QString kept = plainText(reply.name, Received::longestName);
    // The caller still gets the name the server kept, even when there is no list left to update.
    if (!self)
        co_return kept;
    for (KeyMac& mac : self->m_macs)
        if (mac.id == id)
            mac.name = kept;
    self->m_events.capture(u"mac named"_s, {{u"from"_s, from}});
    Q_EMIT self->changed();
    co_return kept;
}

QCoro::Task<bool> Friends::invite(QString email)
{
    const QPointer self(this);
    Texts body;
    body["email"] = email;
    const wire::Emailed reply
        = (co_await m_api.send<Strict<wire::Emailed>>(u"api/friends/invite"_s, body, m_account)).value;
    if (!self)
        co_return reply.emailed;
    // Lowered at once so that the count shown is right before the sync: 3 becomes 2, while 0 stays
    // 0. The next overview replaces it with the server's count.
    self->m_invitesLeft = std::max<qint64>(0, self->m_invitesLeft - 1);
    self->m_events.capture(u"friend invited"_s, {{u"emailed"_s, reply.emailed}});
    Q_EMIT self->changed();
    // Fetches the list with the new invitation in it, unless a sync is already running. Afterwards
    // only the local reply is used, since the object may have gone meanwhile.
    co_await self->sync();
    co_return reply.emailed;
}

QCoro::Task<> Friends::uninvite(qint64 id)
{
    const QPointer self(this);
    Texts body;
    body["id"] = QString::number(id); // the server takes the number as text
    // A refusal throws here, so the invitation stays listed.
    requireOk((co_await m_api.send<Strict<wire::Done>>(u"api/friends/uninvite"_s, body, m_account)).value);
    if (!self)
        co_return;
    eraseWhere(self->m_invited, [&](const Invited& invited) { return invited.id == id; });
    self->m_events.capture(u"invite taken back"_s);
    Q_EMIT self->changed();
}

QCoro::Task<> Friends::remove(QString id)
{
    const QPointer self(this);
    Texts body;
    body["id"] = id;
    requireOk((co_await m_api.send<Strict<wire::Done>>(u"api/friends/remove"_s, body, m_account)).value);
    if (!self)
        co_return;
    // Removed here without waiting for the next sync, which replaces the whole list.
    eraseWhere(self->m_friends, [&](const Friend& person) { return person.id == id; });
    self->m_events.capture(u"friend removed"_s);
    Q_EMIT self->changed();
}

QCoro::Task<> Friends::answer(qint64 id, bool accept)
{
    const QPointer self(this);
    requireOk(
        (co_await m_api.send<Strict<wire::Done>>(u"api/friends/answer"_s, wire::AnswerBody{id, accept}, m_account))
            .value);
    if (!self)
        co_return;
    // The request goes from the list before requestsListed is sent, so listeners no longer see it
    // as waiting.
    eraseWhere(self->m_requests, [&](const FriendRequest& request) { return request.id == id; });
    self->m_events.capture(u"friend request answered"_s, {{u"accepted"_s, accept}});
    Q_EMIT self->changed();
    Q_EMIT self->requestsListed();
    // An accepted request can add a friend, whom only a new overview brings into m_friends.
    co_await self->sync();
}

// Changes no local state and so sends no changed signal; a refusal or a failed call reaches the
// caller as an exception.
QCoro::Task<> Friends::send(Cargo cargo, QString to, std::optional<QString> card)
{
    const QPointer self(this);
    const wire::SendBody body{to, cargo, card};
    requireOk((co_await m_api.send<Strict<wire::Done>>(u"api/friends/send"_s, body, m_account)).value);
    if (!self)
        co_return;
    // Reports which parts were on the train, not what they hold. The kind of destination is read
    // from the id: "mac:" in front, or the bar that destinations puts between friend and computer.
    self->m_events.capture(u"train sent"_s,
        {{u"tree"_s, cargo.tree.has_value()}, {u"snowman"_s, cargo.snowman.has_value()},
            {u"note"_s, cargo.note.has_value()}, {u"toMac"_s, to.startsWith(u"mac:"_s)},
            {u"toFriendMac"_s, to.contains(u'|')}, {u"card"_s, card.value_or(u"none"_s)}});
}

} // namespace nivola::friends
