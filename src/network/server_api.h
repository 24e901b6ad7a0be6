#pragma once

#include "core/json_record.h"
#include "network/layer.h"
#include "network/web_request.h"
#include "platform/bounded_json.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <exception>
#include <optional>
#include <string>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::network {

class Account;
class RequestRunner;

// An error of a server call that the user may be shown: `localizedDescription` is the text to
// show, in the interface language of the moment the error was made.
class ServerError : public std::exception {
public:
    QString localizedDescription() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

protected:
    // `what`: the error in the developer's words; the description when none is given.
    explicit ServerError(QString description, const std::optional<std::string>& what = std::nullopt);

private:
    QString m_description;
    std::string m_what;
};

// The client of the program's web API. Every call posts one JSON object, the envelope: the
// body's own fields followed by "mac" (the machine identifier) and "lang" (the interface
// language's code); every request goes through the request runner, which may move it to the
// backup host. Calls are made and resumed on the GUI thread, may overlap freely, and throw one
// of the errors below through their task; callers show its localized description. The failures
// are reported to the usage events ("server call", "server reply").
class ServerAPI final {
public:
    static constexpr double requestTimeout = 20.0; // seconds, of `send`, `sendRaw` and `weather`
    static constexpr qsizetype longestProblem = 500; // characters of a server's "error" text, as seen

    // The server could not be reached. Other parts throw it with texts of their own.
    class Failure final : public ServerError {
    public:
        explicit Failure(std::optional<QString> errorDescription);
        const std::optional<QString>& errorDescription() const { return m_errorDescription; }

    private:
        std::optional<QString> m_errorDescription;
    };

    // The server answered with a status outside 200 to 299: its "error" text, cleaned and cut to
    // longestProblem characters with "…" (outside_text.h), or the generic text when it gave none.
    class Rejected final : public ServerError {
    public:
        explicit Rejected(QString message);
        QString message() const { return localizedDescription(); }
    };

    // A reply of status 200 to 299 that is not of the type asked for. Shown as the generic
    // text; `what` holds the decoder's own words.
    class DecodingError final : public ServerError {
    public:
        explicit DecodingError(const Json::exception& error);
        int code() const { return m_code; }

    private:
        int m_code;
    };

    // A body that does not encode as a JSON object; nothing was sent.
    class EncodingError final : public ServerError {
    public:
        explicit EncodingError(const std::string& what);
    };

    // The reply of the weather call.
    struct WeatherReply {
        QString weather; // an effect's name, "heavy-snow", or another word: no effect
        std::optional<bool> lightning; // absent: lightning is drawn
    };
    // The weather outside as the server sees it for this machine.
    struct WeatherOutside {
        QString weather;
        bool lightning = true;
    };

    ServerAPI(RequestRunner& runner, UsageEvents& events);

    // The web API's base address; every path is appended to it after one slash.
    QUrl baseURL() const;
    // Whether the build names a web API at all; without one every call fails at once and says so.
    bool hasServer() const;
    RequestRunner& runner() const { return m_runner; }

    // Posts the envelope of `body` (a record or a dictionary that encodes as a JSON object) to
    // `path` ("api/friends/send") and returns the reply decoded as `Reply`; for an optional
    // `Reply` a JSON null gives no value. Time-out 20 s.
    template <typename Reply, typename Body>
    QCoro::Task<Reply> send(const QString& path, const Body& body);
    // The same call signed by `account`: its token follows the body's fields in the envelope.
    // Without a token it throws Failure and sends nothing; a reply of status 401 makes the account
    // forget the token the call carried.
    template <typename Reply, typename Body>
    QCoro::Task<Reply> send(const QString& path, const Body& body, Account& account);
    // The same request; returns the status and the body as they came, whatever the status.
    // Throws only when the server is not reached (no report) or the body does not encode.
    template <typename Body>
    QCoro::Task<WebAnswer> sendRaw(const QString& path, const Body& body);
    // Posts `body`, already JSON, to `path` with `timeout` seconds and returns the reply decoded
    // as `Reply`.
    template <typename Reply>
    QCoro::Task<Reply> postJSON(QString path, QByteArray body, double timeout);

    // Asks "api/weather" (20 s) for the weather outside; nothing on any error, on a null reply
    // and on one without its word.
    QCoro::Task<std::optional<WeatherOutside>> weather();

    // The JSON text of the envelope of `body`: its fields, then "mac" and "lang" of now.
    template <typename Body>
    static QByteArray envelope(const Body& body);

private:
    // What signs a call: the account and the token the call carries.
    struct Signer {
        Account* account; // none for an unsigned call
        QString token;
    };
    // A body as JSON, or the error its encoding threw, which its call throws through its task.
    struct Encoded {
        Json json;
        std::exception_ptr error;
    };
    // A reply of status 200 to 299 as JSON, with what a decoding error of it reports.
    struct Parsed {
        QString path;
        int status = 0;
        ParsedJson json;
    };

    // The calls' coroutines are made once here, not once for every body and reply: each template
    // only encodes its body and decodes its reply.
    template <typename Body>
    static Encoded encode(const Body& body);
    static QByteArray wrap(Json json);
    // Puts the account's token into `json`; throws Failure when it holds none.
    static Signer sign(Json& json, Account& account);
    // Signs the body with `account` when there is one, posts it and parses the reply.
    QCoro::Task<Parsed> postEncoded(QString path, Encoded body, Account* account);
    // Posts `body` and parses the reply; a reply that is not JSON throws DecodingError.
    QCoro::Task<Parsed> postParsed(QString path, QByteArray body, double timeout, Signer signer);
    template <typename Reply>
    QCoro::Task<Reply> decode(QCoro::Task<Parsed> parsed);
    WebRequest request(const QString& path, QByteArray body, double timeout) const;
    // Sends and checks the status; the answer of a status of 200 to 299.
    QCoro::Task<WebAnswer> post(QString path, QByteArray body, double timeout, Signer signer = {});
    QCoro::Task<WebAnswer> postRaw(QString path, Encoded body);
    // Reports `error` of decoding `parsed` and throws it as DecodingError.
    [[noreturn]] void undecodable(const QString& path, int status, const Json::exception& error) const;

    RequestRunner& m_runner;
    UsageEvents& m_events;
};

} // namespace nivola::network

namespace nivola::core {

template <>
struct JsonRecord<network::ServerAPI::WeatherReply> {
    static constexpr auto fields = std::tuple{jsonField("weather", &network::ServerAPI::WeatherReply::weather),
        jsonField("lightning", &network::ServerAPI::WeatherReply::lightning)};
};

} // namespace nivola::core

namespace nivola::network {

template <typename Body>
ServerAPI::Encoded ServerAPI::encode(const Body& body)
{
    try {
        return {Json(body), nullptr};
    } catch (const Json::exception& error) {
        return {Json(), std::make_exception_ptr(EncodingError(error.what()))};
    }
}

template <typename Body>
QByteArray ServerAPI::envelope(const Body& body)
{
    Encoded encoded = encode(body);
    if (encoded.error)
        std::rethrow_exception(encoded.error);
    return wrap(std::move(encoded.json));
}

template <typename Reply, typename Body>
QCoro::Task<Reply> ServerAPI::send(const QString& path, const Body& body)
{
    return decode<Reply>(postEncoded(path, encode(body), nullptr));
}

template <typename Reply, typename Body>
QCoro::Task<Reply> ServerAPI::send(const QString& path, const Body& body, Account& account)
{
    return decode<Reply>(postEncoded(path, encode(body), &account));
}

template <typename Body>
QCoro::Task<WebAnswer> ServerAPI::sendRaw(const QString& path, const Body& body)
{
    return postRaw(path, encode(body));
}

template <typename Reply>
QCoro::Task<Reply> ServerAPI::postJSON(QString path, QByteArray body, double timeout)
{
    return decode<Reply>(postParsed(std::move(path), std::move(body), timeout, {}));
}

template <typename Reply>
QCoro::Task<Reply> ServerAPI::decode(QCoro::Task<Parsed> parsed)
{
    const Parsed reply = co_await std::move(parsed);
    try {
        co_return reply.json.template get<Reply>();
    } catch (const Json::exception& error) {
        undecodable(reply.path, reply.status, error);
    }
}

} // namespace nivola::network
