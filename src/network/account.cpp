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

namespace {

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

} // namespace

} // namespace nivola::network

namespace nivola::core {

template <>
struct JsonRecord<network::CodeBody> {
    static constexpr auto fields = std::tuple{jsonField("email", &network::CodeBody::email)};
};

template <>
struct JsonRecord<network::ConfirmBody> {
    static constexpr auto fields = std::tuple{jsonField("email", &network::ConfirmBody::email),
        jsonField("code", &network::ConfirmBody::code), jsonField("name", &network::ConfirmBody::name)};
};

template <>
struct JsonRecord<network::Confirmed> {
    static constexpr auto fields = std::tuple{jsonField("token", &network::Confirmed::token)};
};

template <>
struct JsonRecord<network::Done> {
    static constexpr auto fields = std::tuple{jsonField("ok", &network::Done::ok)};
};

} // namespace nivola::core

namespace nivola::network {

namespace {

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
    , m_token(readStored())
{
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
    take(confirmed.token);
}

void Account::forget()
{
    if (QFile::exists(m_path) && !QFile::remove(m_path))
        qCWarning(lcAccount, "account: its file could not be removed");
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

void Account::take(const QString& token)
{
    // Kept for this run even when the file cannot be written; the next run asks again.
    if (!store(token))
        qCWarning(lcAccount, "account: could not be stored, it lasts until the program quits");
    const bool was = available();
    m_token = token;
    if (!was)
        Q_EMIT availableChanged(true);
}

std::optional<QString> Account::readStored() const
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
    return text;
}

bool Account::store(const QString& token) const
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
    json["token"] = token.toStdString();
    file.write(QByteArray::fromStdString(json.dump()));
    return file.commit();
}

} // namespace nivola::network
