#include "updates/support_requests.h"

#include "core/json_record.h"
#include "core/launch_info.h"
#include "core/machine_identity.h"
#include "network/server_api.h"
#include "texts/language.h"
#include "texts/strings.h"
#include "updates/layer.h"

#include <QSysInfo>
#include <QTextBoundaryFinder>

namespace nivola::updates {

using namespace Qt::StringLiterals;

// The request and its answer: named, not anonymous, since the server's reply decoding is a
// template that keeps them.
namespace support_replies {

// The body of "api/message", before the envelope's own fields.
struct MessageBody {
    QString kind;
    QString email;
    QString message;
    std::vector<QString> screenshots; // Base64
};

// The reply: {"ok": true} when the message was taken.
struct Sent {
    bool ok = false;
};

} // namespace support_replies

namespace {

using support_replies::MessageBody;
using support_replies::Sent;

qsizetype characters(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

} // namespace nivola::updates

namespace nivola::core {

template <>
struct JsonRecord<updates::support_replies::MessageBody> {
    static constexpr auto fields = std::tuple{jsonField("kind", &updates::support_replies::MessageBody::kind),
        jsonField("email", &updates::support_replies::MessageBody::email),
        jsonField("message", &updates::support_replies::MessageBody::message),
        jsonField("screenshots", &updates::support_replies::MessageBody::screenshots)};
};
template <>
struct JsonRecord<updates::support_replies::Sent> {
    static constexpr auto fields = std::tuple{jsonField("ok", &updates::support_replies::Sent::ok)};
};

} // namespace nivola::core

namespace nivola::updates {

QString systemLine()
{
    const QString model = computerDescription().value(u"model"_s);
    return u"%1 (Linux %2), Nivola %3, %4, ID %5"_s.arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(),
        appVersion(), model.isEmpty() ? u"computer"_s : model, machineID());
}

QString messageWithSystemLine(const QString& text, const QString& line)
{
    QString trimmed = text.trimmed();
    static const QString separator = u"\n\n---\n"_s;
    if (characters(trimmed) + characters(line) + separator.size() > longestMessage)
        return trimmed;
    return trimmed + separator + line;
}

QCoro::Task<void> sendMessage(network::ServerAPI& api, SupportMessage message)
{
    MessageBody body{message.kind, message.email, messageWithSystemLine(message.text, systemLine()), {}};
    body.screenshots.reserve(message.screenshots.size());
    for (const QByteArray& shot : message.screenshots)
        body.screenshots.push_back(QString::fromLatin1(shot.toBase64()));
    const double timeout = message.screenshots.empty() ? 20 : 90;
    QByteArray bytes = network::ServerAPI::envelope(body);
    const Sent sent = co_await api.postJSON<Sent>(u"api/message"_s, std::move(bytes), timeout);
    // A message the server did not take is no success: the form keeps it to send again.
    if (!sent.ok)
        throw network::ServerAPI::Failure(std::nullopt);
}

} // namespace nivola::updates
