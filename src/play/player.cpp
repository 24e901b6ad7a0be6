#include "play/player.h"

#include "core/language_choice.h"
#include "network/server_api.h"
#include "platform/bounded_json.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "play/layer.h"
#include "play/match_messages.h"
#include "texts/strings.h"

#include <QPointer>
#include <algorithm>
#include <coroutine>
#include <map>

namespace nivola::play {

using namespace Qt::StringLiterals;

namespace {

// One path serves both reading and saving: `refresh` posts an empty record, `saveProfile` a filled
// one.
const QString profilePath = u"api/play/profile"_s;

} // namespace

// The bodies and replies of the player's calls, named for the JSON records.
namespace wire {

struct Ask { };
struct SaveBody {
    std::optional<QString> username;
    std::optional<int> avatar;
    bool first = false;
};
struct Refused {
    QString error;
    std::optional<QStringList> suggestions;
};
struct ResultBody {
    QString ticket;
    QString outcome;
    qint64 seconds = 0;
};
struct ResultReply {
    qint64 points = 0;
};
struct BlockBody {
    qint64 player = 0;
    QString kind;
    std::optional<QString> ticket;
};

} // namespace wire

} // namespace nivola::play

namespace nivola::core {

// These specializations have to stand before the first code that converts the records, since a
// template may not be specialized after it was instantiated implicitly.
template <>
struct JsonRecord<play::wire::Ask> {
    static constexpr auto fields = std::tuple{};
};
template <>
struct JsonRecord<play::wire::SaveBody> {
    static constexpr auto fields = std::tuple{jsonField("username", &play::wire::SaveBody::username),
        jsonField("avatar", &play::wire::SaveBody::avatar), jsonField("first", &play::wire::SaveBody::first)};
};
template <>
struct JsonRecord<play::wire::Refused> {
    static constexpr auto fields = std::tuple{
        jsonField("error", &play::wire::Refused::error), jsonField("suggestions", &play::wire::Refused::suggestions)};
};
template <>
struct JsonRecord<play::wire::ResultBody> {
    static constexpr auto fields = std::tuple{jsonField("ticket", &play::wire::ResultBody::ticket),
        jsonField("outcome", &play::wire::ResultBody::outcome), jsonField("seconds", &play::wire::ResultBody::seconds)};
};
template <>
struct JsonRecord<play::wire::ResultReply> {
    static constexpr auto fields = std::tuple{jsonField("points", &play::wire::ResultReply::points)};
};
template <>
struct JsonRecord<play::wire::BlockBody> {
    static constexpr auto fields = std::tuple{jsonField("player", &play::wire::BlockBody::player),
        jsonField("kind", &play::wire::BlockBody::kind), jsonField("ticket", &play::wire::BlockBody::ticket)};
};

} // namespace nivola::core

namespace nivola::play {

// Not file-local: a member coroutine's frame holds it.
namespace awaiting {

// Resumes the awaiting coroutine `seconds` later on `clock`.
struct ClockWait {
    Clock& clock;
    double seconds;
    QObject* context;

    // A wait of zero goes straight on without suspending, so a first attempt need not pass through
    // the clock.
    bool await_ready() const noexcept { return seconds <= 0; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        clock.after(seconds, context, [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept { }
};

} // namespace awaiting

namespace {

// Looked up at each call, so a message follows a language changed in the meantime.
const Strings::Errors& errorTexts()
{
    return strings(currentLanguage()).errors;
}

// Without a client, a build that names no server, nothing can be reached: it says so.
ServerAPI::Failure noClient()
{
    return ServerAPI::Failure(errorTexts().noServer);
}

// Drops entries from the end. Lists that get new entries at the front therefore lose their oldest
// ones.
template <typename T>
void cut(std::vector<T>& list, std::size_t most)
{
    if (list.size() > most)
        list.resize(most);
}

// Another player's name from outside, made safe to show as a peer's is.
template <typename Record>
void cleanName(Record& record)
{
    record.username = cleanText(record.username, nameGraphemes);
}

// Hidden players from outside: bounded, their names cleaned.
void cleanHidden(std::vector<HiddenPlayer>& list)
{
    cut(list, Player::mostHidden);
    std::ranges::for_each(list, cleanName<HiddenPlayer>);
}

// A profile from outside: its names bounded as the user's own are, its lists bounded.
Profile bounded(Profile profile)
{
    // Goes through pointers to change both names in place; a name that is not set stays unset.
    for (std::optional<QString>* name : {&profile.username, &profile.suggestion}) {
        if (*name)
            **name = cleanText(**name, nameGraphemes);
    }
    // Comes after the cleaning because the avatar is chosen with the cleaned name, or an empty one
    // when there is none.
    profile.avatar = avatarFor(profile.username.value_or(QString()), profile.avatar);
    cleanHidden(profile.hidden);
    return profile;
}

// Gives none for text that is not JSON as well as for JSON that does not fit the record; callers
// cannot tell the two apart.
template <typename Record>
std::optional<Record> decoded(QByteArrayView bytes)
{
    try {
        return parseJson<ParsedJson>(bytes).get<Record>();
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

} // namespace

Player::Player(Defaults& defaults, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_clock(clock)
{
    readStored();
}

void Player::readStored()
{
    if (const auto text = m_defaults.text(standInsKey)) {
        if (auto list = decoded<std::vector<HiddenPlayer>>(text->toUtf8())) {
            cleanHidden(*list);
            m_standIns = std::move(*list);
        }
    }
    if (const auto text = m_defaults.text(profileKey)) {
        if (auto profile = decoded<Profile>(text->toUtf8()))
            setProfile(bounded(std::move(*profile)));
    }
}

bool Player::hasServer() const
{
    return m_api && m_api->hasServer();
}

// The client is kept as a pointer and must outlive the calls made through it. The first refresh
// runs unattended, so its errors end here.
void Player::start(ServerAPI& api, Named named)
{
    m_api = &api;
    m_named = std::move(named);
    // The lambda captures nothing: the closure is gone after this statement, but parameters are
    // copied into the coroutine's frame and last as long as it does.
    [](QPointer<Player> self) -> QCoro::Task<> {
        try {
            co_await self->refresh();
        } catch (const std::exception&) {
            // The stored profile stays.
        }
    }(QPointer(this));
}

// Throws when there is no client or the call fails, so callers that can live with the old profile
// catch it.
QCoro::Task<Profile> Player::refresh()
{
    if (!m_api)
        throw noClient();
    QPointer self(this);
    Profile profile = bounded(co_await m_api->send<Profile>(profilePath, wire::Ask{}));
    // The player may have gone during the call. The caller still gets the profile, but nothing is
    // stored.
    if (self)
        self->setProfile(profile);
    co_return profile;
}

// Unlike `refresh`, this returns server errors as a SaveFailed with a message to show. A 2xx
// answer carries the new profile, 409 means the name is taken, and any other status is a plain
// failure.
QCoro::Task<SaveOutcome> Player::saveProfile(std::optional<QString> username, std::optional<int> avatar, bool first)
{
    if (!m_api)
        co_return SaveFailed{noClient().localizedDescription()};
    QPointer self(this);
    // Named, not a temporary: the compiler mishandles temporaries with destructors inside a
    // co_await expression.
    const wire::SaveBody body{std::move(username), avatar, first};
    WebAnswer answer;
    try {
        answer = co_await m_api->sendRaw(profilePath, body);
    } catch (const ServerError& error) {
        co_return SaveFailed{error.localizedDescription()};
    }
    if (answer.status >= 200 && answer.status <= 299) {
        Profile profile;
        try {
            profile = bounded(parseJson<ParsedJson>(answer.data).get<Profile>());
        } catch (const Json::exception& error) {
            co_return SaveFailed{ServerAPI::DecodingError(error).localizedDescription()};
        }
        if (self) {
            self->setProfile(profile);
            // Passes on the name in the server's answer, which need not be the one asked for, and
            // only after the profile holds it.
            if (profile.username && self->m_named)
                self->m_named(*profile.username);
        }
        co_return SavedProfile{};
    }
    // A refusal whose body cannot be read still gets a message, the generic one.
    const std::optional<wire::Refused> refused = decoded<wire::Refused>(answer.data);
    const QString message = refused ? elidedText(refused->error, ServerAPI::longestProblem) : errorTexts().generic;
    if (answer.status == 409) {
        QStringList suggestions = refused ? refused->suggestions.value_or(QStringList()) : QStringList();
        if (suggestions.size() > qsizetype(mostSuggestions))
            suggestions.resize(qsizetype(mostSuggestions));
        // Written whole when picked, as the server offers them, but as safe to show as its message.
        for (QString& suggestion : suggestions)
            suggestion = cleanText(suggestion, ServerAPI::longestProblem);
        co_return NameTaken{message, suggestions};
    }
    co_return SaveFailed{message};
}

// Uses the higher of best and current points, so falling points do not take away a tier: best 500
// with 320 points gives 500.
qint64 Player::avatarScore() const
{
    if (!m_profile)
        return 0;
    return std::max(m_profile->best.value_or(0), m_profile->points);
}

int Player::avatarTier(qint64 score)
{
    int tier = 0;
    // The last threshold reached wins, which relies on `tierPoints` ascending. A score below all
    // of them gives tier 0.
    for (std::size_t k = 0; k < tierPoints.size(); ++k) {
        if (score >= tierPoints[k])
            tier = int(k);
    }
    return tier;
}

bool Player::hasNewAvatars() const
{
    // Without a stored tier 0 is assumed, so a user who reached tier 1 and never had one stored
    // has new avatars.
    return avatarTier(avatarScore()) > m_defaults.integer(seenTierKey).value_or(0);
}

QCoro::Task<Board> Player::leaderboard()
{
    if (!m_api)
        throw noClient();
    Board board = co_await m_api->send<Board>(u"api/play/leaderboard"_s, wire::Ask{});
    // Cut first, so only the entries that stay are cleaned.
    cut(board.top, mostStandings);
    std::ranges::for_each(board.top, cleanName<Standing>);
    if (board.me)
        cleanName(*board.me);
    co_return board;
}

// Reports a finished match, trying once per entry of `resultWaits` until a reply comes. Gives none
// when no attempt succeeds or the player has gone; errors of single attempts never reach the
// caller.
QCoro::Task<std::optional<MatchPoints>> Player::report(QString ticket, QString outcome, qint64 seconds)
{
    if (!m_api)
        co_return std::nullopt;
    QPointer self(this);
    ServerAPI& api = *m_api;
    // Taken before the first wait, because the refresh below replaces the profile it is compared
    // with.
    const int before = avatarTier(avatarScore());
    // Kept in a local that outlives the loop, since every attempt sends the same body.
    const wire::ResultBody body{std::move(ticket), std::move(outcome), seconds};
    std::optional<qint64> points;
    for (double wait : resultWaits) {
        // Must come before the wait is built, which reads `m_clock` and `this`.
        if (!self)
            co_return std::nullopt;
        co_await awaiting::ClockWait{m_clock, wait, this};
        try {
            const auto reply = co_await api.send<std::optional<wire::ResultReply>>(u"api/play/result"_s, body);
            // An empty reply counts like a failed call and leads to the next wait.
            if (reply) {
                points = reply->points;
                break;
            }
        } catch (const std::exception&) {
            // The next attempt follows its wait.
        }
    }
    if (!points || !self)
        co_return std::nullopt;
    try {
        co_await self->refresh();
    } catch (const std::exception&) {
        // The profile stays as it was.
    }
    if (!self)
        co_return std::nullopt;
    // The second value says whether a tier was gained: tier 1 before and 2 after the refresh gives
    // true. If the refresh failed, the tier comes from the profile still held.
    co_return MatchPoints{*points, before < avatarTier(self->avatarScore())};
}

// Hides an opponent at once in the local lists and, when the opponent has an id, tells the server
// without waiting for its answer.
void Player::hide(const Peer& opponent, const QString& kind, const std::optional<QString>& ticket)
{
    if (!opponent.id) {
        std::vector<HiddenPlayer> standIns = m_standIns;
        // Removing the old entry first means that hiding someone again moves them to the front
        // with the new kind instead of listing them twice.
        std::erase_if(standIns, [&](const HiddenPlayer& entry) { return entry.username == opponent.name; });
        const qint64 id = -1 - qint64(standIns.size());
        standIns.insert(standIns.begin(), HiddenPlayer{id, opponent.name, opponent.avatar, kind});
        cut(standIns, mostHidden);
        setStandIns(std::move(standIns));
        return;
    }
    const qint64 id = *opponent.id;
    // Without a profile there is no list to change, but the server is still told.
    if (m_profile) {
        Profile profile = *m_profile;
        std::erase_if(profile.hidden, [id](const HiddenPlayer& entry) { return entry.id == id; });
        profile.hidden.insert(profile.hidden.begin(), HiddenPlayer{id, opponent.name, opponent.avatar, kind});
        cut(profile.hidden, mostHidden);
        setProfile(std::move(profile));
    }
    if (!m_api)
        return;
    [](ServerAPI& api, wire::BlockBody body) -> QCoro::Task<> {
        try {
            co_await api.sendRaw(u"api/play/block"_s, body);
        } catch (const std::exception&) {
            // The next profile from the server says what it kept.
        }
    }(*m_api, wire::BlockBody{id, kind, ticket});
}

void Player::unhide(const HiddenPlayer& entry)
{
    if (entry.id < 0) {
        std::vector<HiddenPlayer> standIns = m_standIns;
        std::erase_if(standIns, [&](const HiddenPlayer& kept) { return kept.username == entry.username; });
        setStandIns(std::move(standIns));
        return;
    }
    // Without a client the entry still leaves the list here, as a hide changes it then too; the
    // next profile from the server brings its own list.
    if (m_api) {
        using Unblock = std::map<std::string, qint64>;
        [](QPointer<Player> self, ServerAPI& api, Unblock body) -> QCoro::Task<> {
            try {
                co_await api.sendRaw(u"api/play/unblock"_s, body);
            } catch (const std::exception&) {
                // The refresh below shows what the server kept.
            }
            // The player may have been deleted during the call, and the refresh needs it.
            if (!self)
                co_return;
            try {
                co_await self->refresh();
            } catch (const std::exception&) {
                // The profile stays as changed.
            }
        }(QPointer(this), *m_api, Unblock{{"player", entry.id}});
    }
    if (m_profile) {
        Profile profile = *m_profile;
        std::erase_if(profile.hidden, [&](const HiddenPlayer& kept) { return kept.id == entry.id; });
        setProfile(std::move(profile));
    }
}

bool Player::isHidden(const Peer& opponent) const
{
    if (!opponent.id) {
        return std::ranges::any_of(
            m_standIns, [&](const HiddenPlayer& entry) { return entry.username == opponent.name; });
    }
    return m_profile
        && std::ranges::any_of(m_profile->hidden, [&](const HiddenPlayer& entry) { return entry.id == *opponent.id; });
}

std::vector<HiddenPlayer> Player::hiddenPlayers() const
{
    std::vector<HiddenPlayer> all = m_profile ? m_profile->hidden : std::vector<HiddenPlayer>();
    all.insert(all.end(), m_standIns.begin(), m_standIns.end());
    return all;
}

// Every change of `m_profile` passes through here, so memory and stored text agree by the time
// listeners hear the signal.
void Player::setProfile(Profile profile)
{
    m_profile = std::move(profile);
    m_defaults.setText(profileKey, QString::fromStdString(Json(*m_profile).dump()));
    Q_EMIT profileChanged();
}

void Player::setStandIns(std::vector<HiddenPlayer> standIns)
{
    m_standIns = std::move(standIns);
    m_defaults.setText(standInsKey, QString::fromStdString(Json(m_standIns).dump()));
    Q_EMIT standInsChanged();
}

} // namespace nivola::play
