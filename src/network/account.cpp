#include "network/account.h"

#include "core/language_choice.h"
#include "network/layer.h"
#include "network/server_api.h"
#include "platform/bounded_json.h"
#include "texts/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

namespace nivola::network {

using namespace Qt::StringLiterals;

// The bodies and answers of the account's requests: named, not anonymous, since the server's
// reply decoding is a template that keeps them.
namespace account_replies {

struct CodeBody {
    QString email;
};
struct ConfirmBody {
    QString email;
    QString code;
    QString name;
};
struct Confirmed {
    QString token;
};
struct Done {
    bool ok = false;
};

} // namespace account_replies

} // namespace nivola::network

namespace nivola::core {

template <>
struct JsonRecord<network::account_replies::CodeBody> {
    static constexpr auto fields = std::tuple{jsonField("email", &network::account_replies::CodeBody::email)};
};

template <>
struct JsonRecord<network::account_replies::ConfirmBody> {
    static constexpr auto fields = std::tuple{jsonField("email", &network::account_replies::ConfirmBody::email),
        jsonField("code", &network::account_replies::ConfirmBody::code),
        jsonField("name", &network::account_replies::ConfirmBody::name)};
};

template <>
struct JsonRecord<network::account_replies::Confirmed> {
    static constexpr auto fields = std::tuple{jsonField("token", &network::account_replies::Confirmed::token)};
};

template <>
struct JsonRecord<network::account_replies::Done> {
    static constexpr auto fields = std::tuple{jsonField("ok", &network::account_replies::Done::ok)};
};

} // namespace nivola::core

namespace nivola::network {

namespace {

using account_replies::CodeBody;
using account_replies::ConfirmBody;
using account_replies::Confirmed;
using account_replies::Done;

Q_LOGGING_CATEGORY(lcAccount, "nivola.network")

// What a refused or unusable answer shows: the generic server text.
ServerAPI::Rejected refused()
{
    return ServerAPI::Rejected(strings(currentLanguage()).errors.generic);
}

} // namespace

Account::Account(QString path, ServerAPI& api, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_api(api)
{
    if (std::optional<Stored> stored = readStored()) {
        m_token = std::move(stored->token);
        m_email = std::move(stored->email);
    }
}

QString Account::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Nivola/account.json"_s;
}

bool Account::acceptable(const QString& token)
{
    if (token.isEmpty() || token.size() > longestToken)
        return false;
    return std::ranges::all_of(token, [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

bool Account::acceptableEmail(const QString& email)
{
    if (email.size() > longestEmail || !email.contains(u'@'))
        return false;
    return std::ranges::none_of(email, [](QChar c) { return c.category() == QChar::Other_Control; });
}

QCoro::Task<> Account::sendOwnEmailCode(QString email)
{
    // A named body: GCC 12 destroys a temporary handed to a coroutine's parameter twice.
    const CodeBody body{email};
    const Done done = co_await m_api.send<Done>(u"api/account/code"_s, body);
    if (!done.ok)
        throw refused();
}

QCoro::Task<> Account::confirmOwnEmail(QString email, QString code, QString name)
{
    const ConfirmBody body{email, code, name};
    const Confirmed confirmed = co_await m_api.send<Confirmed>(u"api/account/confirm"_s, body);
    if (!acceptable(confirmed.token))
        throw refused();
    take(confirmed.token, email);
}

void Account::forget()
{
    if (QFile::exists(m_path) && !QFile::remove(m_path))
        qCWarning(lcAccount, "account: its file could not be removed");
    const bool hadEmail = m_email.has_value();
    m_email.reset();
    if (hadEmail)
        Q_EMIT emailChanged();
    if (!m_token)
        return;
    m_token.reset();
    Q_EMIT availableChanged(false);
}

void Account::forgetToken(const QString& token)
{
    if (m_token == token)
        forget();
}

void Account::take(const QString& token, const QString& email)
{
    // An address that could not be kept again leaves the token usable all the same.
    const std::optional<QString> address = acceptableEmail(email) ? std::optional(email) : std::nullopt;
    // Kept for this run even when the file cannot be written; the next run asks again.
    if (!store({token, address}))
        qCWarning(lcAccount, "account: could not be stored, it lasts until the program quits");
    const bool was = available();
    const bool addressChanged = m_email != address;
    m_token = token;
    m_email = address;
    if (!was)
        Q_EMIT availableChanged(true);
    if (addressChanged)
        Q_EMIT emailChanged();
}

std::optional<Account::Stored> Account::readStored() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > largestFile)
        return std::nullopt;
    // Left readable by others by some other hand: closed again.
    if (file.permissions()
        & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const ParsedJson json = parseJsonOrDiscarded<ParsedJson>(file.read(largestFile));
    if (!json.is_object())
        return std::nullopt;
    const auto token = json.find("token");
    if (token == json.end() || !token->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(token->get<std::string>());
    if (!acceptable(text))
        return std::nullopt;
    Stored stored{text, std::nullopt};
    // The address is kept beside the token; a file without one, or with one that does not read,
    // still signs in.
    if (const auto email = json.find("email"); email != json.end() && email->is_string()) {
        const QString address = QString::fromStdString(email->get<std::string>());
        if (acceptableEmail(address))
            stored.email = address;
    }
    return stored;
}

bool Account::store(const Stored& stored) const
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Closed to others before the file takes its place.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    Json json = Json::object();
    json["token"] = stored.token.toStdString();
    if (stored.email)
        json["email"] = stored.email->toStdString();
    file.write(QByteArray::fromStdString(json.dump()));
    return file.commit();
}

} // namespace nivola::network
