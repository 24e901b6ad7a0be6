/*
 * Builds the JSON body of a server call, sends it through the request runner and turns the outcome
 * into a reply or a ServerError. For a typed call the body is encoded first, postEncoded signs and
 * wraps it, post sends it and checks the status, postParsed parses the answer and decode gives it
 * its type. postRaw leaves out the status check and the reports. Errors met while encoding travel
 * inside Encoded and are thrown only when the coroutine runs.
 */
#include "network/server_api.h"

#include "core/language_choice.h"
#include "core/machine_identity.h"
#include "core/usage_events.h"
#include "network/account.h"
#include "network/layer.h"
#include "network/outside_text.h"
#include "network/request_runner.h"
#include "network/transfer_error.h"
#include "platform/case_names.h"
#include "texts/strings.h"

#include <QPointer>
#include <map>

namespace nivola::network {

using namespace Qt::StringLiterals;

namespace {

const Strings::Errors& errorTexts()
{
    return strings(currentLanguage()).errors;
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// The "error" text of an error reply, made safe to show; nothing when the body is not such a
// reply.
std::optional<QString> problemText(const QByteArray& body)
{
    // A body that is not a JSON object, such as an HTML error page, ends at the next check, and
    // the caller falls back to the generic text.
    const ParsedJson problem = parseJsonOrDiscarded<ParsedJson>(body);
    if (!problem.is_object())
        return std::nullopt;
    const auto error = problem.find("error");
    if (error == problem.end() || !error->is_string())
        return std::nullopt;
    return elidedText(QString::fromStdString(error->get<std::string>()), ServerAPI::longestProblem);
}

} // namespace

// The parameter has been moved from by the time m_what is set, so the fallback reads
// m_description, which must stay declared before m_what.
ServerError::ServerError(QString description, const std::optional<std::string>& what)
    : m_description(std::move(description))
    , m_what(what.value_or(m_description.toStdString()))
{
}

// The base is built before the member, so the description is read twice there and moved only
// afterwards. Without one the generic text is shown, while errorDescription() stays empty.
ServerAPI::Failure::Failure(std::optional<QString> errorDescription)
    : ServerError(
        errorDescription.value_or(errorTexts().generic), errorDescription.value_or(errorTexts().generic).toStdString())
    , m_errorDescription(std::move(errorDescription))
{
}

ServerAPI::Rejected::Rejected(QString message)
    : ServerError(std::move(message))
{
}

ServerAPI::DecodingError::DecodingError(const Json::exception& error)
    : ServerError(errorTexts().generic, error.what())
    , m_code(error.id)
{
}

ServerAPI::EncodingError::EncodingError(const std::string& what)
    : ServerError(errorTexts().generic, what)
{
}

ServerAPI::ServerAPI(RequestRunner& runner, UsageEvents& events)
    : m_runner(runner)
    , m_events(events)
{
}

QUrl ServerAPI::baseURL() const
{
    return m_runner.baseURL();
}

bool ServerAPI::hasServer() const
{
    return !baseURL().host().isEmpty();
}

QByteArray ServerAPI::wrap(Json json)
{
    if (!json.is_object())
        throw EncodingError("the body of a server call must encode as a JSON object");
    // Assignment replaces a field of the same name, so a body cannot carry its own "mac" or
    // "lang".
    json["mac"] = machineID().toStdString();
    json["lang"] = rawValue(currentLanguage()).toStdString();
    // dump() throws on a string that is not valid UTF-8; as an EncodingError it reaches callers as
    // a ServerError like the others.
    try {
        return QByteArray::fromStdString(json.dump());
    } catch (const Json::exception& error) {
        throw EncodingError(error.what());
    }
}

ServerAPI::Signer ServerAPI::sign(Json& json, Account& account)
{
    if (!json.is_object())
        throw EncodingError("the body of a server call must encode as a JSON object");
    if (!account.m_token)
        throw Failure(std::nullopt);
    json["token"] = account.m_token->toStdString();
    // The signer holds its own copy of the token, so post can later name the one this call
    // carried.
    return {&account, *account.m_token};
}

WebRequest ServerAPI::request(const QString& path, QByteArray body, double timeout) const
{
    QUrl url = baseURL();
    QString basePath = url.path();
    // Trailing slashes go first so that exactly one joins the parts: "/v1/" and "api/weather" give
    // "/v1/api/weather", and a bare "/" gives "/api/weather".
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    url.setPath(basePath + u'/' + path);
    return {url, "POST", {{"Content-Type", "application/json"}}, std::move(body), timeout};
}

// The parameters are taken by value because the coroutine still needs them after it suspends; a
// reference could dangle by then.
QCoro::Task<WebAnswer> ServerAPI::post(QString path, QByteArray body, double timeout, Signer signer)
{
    // The account outlives every call in the program, not always in a test.
    const QPointer<Account> account(signer.account);
    // A build that names no server says so, rather than that the internet failed.
    if (!hasServer())
        throw Failure(errorTexts().noServer);
    std::optional<WebAnswer> answer;
    try {
        answer = co_await m_runner.fetchWithBackup(request(path, std::move(body), timeout));
    } catch (const TransferError& error) {
        m_events.reportError(u"server call"_s, error.reported(), {{u"path"_s, path}});
        throw Failure(errorTexts().offline);
    }
    if (isSuccess(answer->status))
        co_return std::move(*answer);

    constexpr int unauthorized = 401;
    // The account may have been destroyed or given another token during the wait, hence the
    // guarded pointer and the token from the signer.
    if (answer->status == unauthorized && account)
        account->forgetToken(signer.token);
    const std::optional<QString> problem = problemText(answer->data);
    m_events.reportError(u"server call"_s, std::nullopt,
        {{u"path"_s, path}, {u"status"_s, answer->status}, {u"message"_s, problem.value_or(u"no body"_s)}});
    throw Rejected(problem.value_or(errorTexts().generic));
}

QCoro::Task<ServerAPI::Parsed> ServerAPI::postEncoded(QString path, Encoded body, Account* account)
{
    // Comes before signing, so a body that failed to encode throws EncodingError even when the
    // account has no token.
    if (body.error)
        std::rethrow_exception(body.error);
    Signer signer{};
    if (account)
        signer = sign(body.json, *account);
    QByteArray bytes = wrap(std::move(body.json));
    co_return co_await postParsed(std::move(path), std::move(bytes), requestTimeout, std::move(signer));
}

QCoro::Task<ServerAPI::Parsed> ServerAPI::postParsed(QString path, QByteArray body, double timeout, Signer signer)
{
    const WebAnswer answer = co_await post(path, std::move(body), timeout, std::move(signer));
    try {
        // The path and status travel with the JSON because decode may still fail on its type and
        // then reports both.
        co_return Parsed{path, answer.status, parseJson<ParsedJson>(answer.data)};
    } catch (const Json::exception& error) {
        undecodable(path, answer.status, error);
    }
}

QCoro::Task<WebAnswer> ServerAPI::postRaw(QString path, Encoded body)
{
    // This call bypasses post, so it makes the server check itself.
    if (!hasServer())
        throw Failure(errorTexts().noServer);
    if (body.error)
        std::rethrow_exception(body.error);
    QByteArray bytes = wrap(std::move(body.json));
    try {
        co_return co_await m_runner.fetchWithBackup(request(path, std::move(bytes), requestTimeout));
    } catch (const TransferError&) {
        throw Failure(errorTexts().offline);
    }
}

QCoro::Task<std::optional<ServerAPI::WeatherOutside>> ServerAPI::weather()
{
    // Its body is the machine and the language alone.
    std::optional<WeatherReply> reply;
    try {
        // The empty map encodes as an empty object, which wrap accepts. The envelope is built
        // inside the try, so an encoding error also ends as no weather.
        reply = co_await postJSON<std::optional<WeatherReply>>(
            u"api/weather"_s, envelope(std::map<std::string, QString>{}), requestTimeout);
    } catch (const ServerError&) {
        co_return std::nullopt;
    }
    if (!reply)
        co_return std::nullopt;
    co_return WeatherOutside{reply->weather, reply->lightning.value_or(true)};
}

void ServerAPI::undecodable(const QString& path, int status, const Json::exception& error) const
{
    // Both kinds of bad reply end here, text that does not parse and JSON of the wrong type; the
    // report goes out before the throw.
    m_events.reportError(u"server reply"_s, ReportedError{QString::fromUtf8(error.what()), u"JSON"_s, error.id},
        {{u"path"_s, path}, {u"status"_s, status}});
    throw DecodingError(error);
}

} // namespace nivola::network
