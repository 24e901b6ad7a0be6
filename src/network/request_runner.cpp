#include "network/request_runner.h"

#include "core/analytics_events.h"
#include "core/service_addresses.h"
#include "network/layer.h"
#include "platform/clock.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QPointer>
#include <memory>

namespace nivola::network {

using namespace Qt::StringLiterals;

namespace {

// The failures that mean the host cannot be reached or its certificate is refused: only these
// move a request to the other host.
bool movesToOtherHost(UrlError code)
{
    switch (code) {
    case UrlError::secureConnectionFailed:
    case UrlError::cannotConnectToHost:
    case UrlError::cannotFindHost:
    case UrlError::dnsLookupFailed:
    case UrlError::networkConnectionLost:
    case UrlError::timedOut:
    case UrlError::serverCertificateUntrusted:
    case UrlError::serverCertificateHasBadDate:
    case UrlError::serverCertificateNotYetValid:
    case UrlError::serverCertificateHasUnknownRoot:
        return true;
    default:
        return false;
    }
}

// Errors of the HTTP status come with an answer; the others mean there was none.
bool isStatusError(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied;
}

// Aborts `reply` once its body is known to pass the limit, and sets `tooLarge`. Outside the
// coroutine that sends, whose frame cannot keep a lambda.
void stopWhenTooLarge(QNetworkReply* reply, const QObject* context, const std::shared_ptr<bool>& tooLarge)
{
    const auto stopIfTooLarge = [tooLarge, watched = QPointer(reply)] {
        if (!watched || *tooLarge)
            return;
        const qint64 announced = watched->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced <= RequestRunner::largestAnswer && watched->bytesAvailable() <= RequestRunner::largestAnswer)
            return;
        *tooLarge = true;
        QMetaObject::invokeMethod(watched, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context, stopIfTooLarge);
    QObject::connect(reply, &QNetworkReply::readyRead, context, stopIfTooLarge);
}

} // namespace

// Named, not anonymous: the coroutine that sends a request keeps its reply in one.
namespace sent_reply {

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace sent_reply

RequestRunner::RequestRunner(
    Hosts hosts, Clock& clock, UsageEvents& events, const QSslConfiguration& tls, QObject* parent)
    : QObject(parent)
    , m_hosts(std::move(hosts))
    , m_clock(clock)
    , m_events(events)
    , m_tls(tls)
{
}

RequestRunner& RequestRunner::shared()
{
    // Kept for the whole process: requests may still be under way at its end.
    static auto* runner = new RequestRunner(programHosts(), Clock::system(), AnalyticsEvents::shared());
    return *runner;
}

RequestRunner::Hosts RequestRunner::programHosts(const QProcessEnvironment& environment)
{
    Hosts hosts{apiBase(environment), std::nullopt};
    const QUrl backup = apiBackup(environment);
    if (!backup.isEmpty() && !hosts.base.host().isEmpty() && hosts.base.host() == apiProductionHost(environment))
        hosts.backup = backup;
    return hosts;
}

bool RequestRunner::backupIsActive() const
{
    if (!m_hosts.backup)
        return false;
    const double now = wallSeconds();
    std::scoped_lock lock(m_windowMutex);
    return now < m_backupUntil;
}

void RequestRunner::setBackupUntil(double until)
{
    std::scoped_lock lock(m_windowMutex);
    m_backupUntil = until;
}

double RequestRunner::wallSeconds() const
{
    return double(m_clock.wallNow().toMSecsSinceEpoch()) / 1000.0;
}

WebRequest RequestRunner::rebase(WebRequest request, const QUrl& base)
{
    if (request.url.host().isEmpty() || base.host().isEmpty())
        return request;
    request.url.setScheme(base.scheme());
    request.url.setHost(base.host());
    request.url.setPort(base.port());
    return request;
}

QCoro::Task<WebAnswer> RequestRunner::fetchWithBackup(WebRequest request)
{
    if (!m_hosts.backup || request.url.host() != m_hosts.base.host())
        co_return co_await send(std::move(request));

    const bool backupFirst = backupIsActive();
    const QUrl first = backupFirst ? *m_hosts.backup : m_hosts.base;
    const QUrl second = backupFirst ? m_hosts.base : *m_hosts.backup;
    UrlError firstError = UrlError::unknown;
    try {
        co_return co_await send(rebase(request, first));
    } catch (const TransferError& error) {
        if (!movesToOtherHost(error.code()))
            throw;
        firstError = error.code();
    }

    WebAnswer answer = co_await send(rebase(request, second));
    if (backupFirst) {
        // The backup failed while the API host answers: back to the API host at once.
        setBackupUntil(0);
    } else {
        setBackupUntil(wallSeconds() + backupSeconds);
        m_events.capture(u"server backup used"_s, {{u"path"_s, request.url.path()}, {u"error"_s, int(firstError)}});
    }
    co_return answer;
}

QCoro::Task<WebAnswer> RequestRunner::send(WebRequest request)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    networkRequest.setSslConfiguration(m_tls);
    // Elsewhere the request, machine identifier and all, would go to a host nobody chose.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    std::unique_ptr<QNetworkReply, sent_reply::ReplyDeleter> reply(
        m_network.sendCustomRequest(networkRequest, request.method, request.body));
    // Past the limit the transfer stops: a body announced larger as soon as its headers come, any
    // other once more has come than the limit (the reply buffers no more than that meanwhile).
    reply->setReadBufferSize(largestAnswer + 1);
    auto tooLarge = std::make_shared<bool>(false);
    stopWhenTooLarge(reply.get(), this, tooLarge);
    // The certificate check's findings, kept to tell a refused certificate's kind; they are
    // never ignored.
    auto sslErrors = std::make_shared<QList<QSslError>>();
    connect(reply.get(), &QNetworkReply::sslErrors, this,
        [sslErrors](const QList<QSslError>& errors) { *sslErrors = errors; });
    auto timedOut = std::make_shared<bool>(false);
    const std::unique_ptr<ClockTimer> timeout
        = m_clock.start(request.timeout, Clock::Repeat::once, [timedOut, watched = QPointer(reply.get())] {
              *timedOut = true;
              // Aborted from the event loop, not from inside the timer: the abort resumes this
              // coroutine, which ends the timer.
              if (watched)
                  QMetaObject::invokeMethod(watched, &QNetworkReply::abort, Qt::QueuedConnection);
          });

    co_await reply.get();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::OperationCanceledError && *timedOut)
        throw TransferError(UrlError::timedOut, u"The request timed out."_s);
    if (error == QNetworkReply::OperationCanceledError && *tooLarge) {
        throw TransferError(UrlError::dataLengthExceedsMaximum,
            u"The answer was larger than %1 bytes; it was not read."_s.arg(largestAnswer));
    }
    if (error == QNetworkReply::InsecureRedirectError) {
        throw TransferError(
            UrlError::badServerResponse, u"The server redirected the request to another host; it was not followed."_s);
    }
    if (error != QNetworkReply::NoError && !(status.isValid() && isStatusError(error)))
        throw TransferError(urlErrorOf(error, *sslErrors), reply->errorString());
    co_return WebAnswer{status.isValid() ? status.toInt() : 0, reply->readAll()};
}

} // namespace nivola::network
