/*
 * Turns Qt's network and TLS failures into UrlError codes, and carries such a code with its
 * message as an exception. The network error decides first; the TLS error list is read only when
 * the handshake failed, and there its first entry decides. Errors without a case of their own end
 * in a general code, so every input gets a value.
 */
#include "network/transfer_error.h"

#include "network/layer.h"

namespace nivola::network {

using namespace Qt::StringLiterals;

namespace {

UrlError certificateError(const QList<QSslError>& sslErrors)
{
    // A handshake can fail with no certificate error listed; then only the general code -1200 can
    // be given.
    if (sslErrors.isEmpty())
        return UrlError::secureConnectionFailed;
    switch (sslErrors.first().error()) {
    case QSslError::CertificateExpired:
        return UrlError::serverCertificateHasBadDate;
    case QSslError::CertificateNotYetValid:
        return UrlError::serverCertificateNotYetValid;
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
        return UrlError::serverCertificateHasUnknownRoot;
    // A certificate error without its own case, such as a host name mismatch, becomes -1202.
    default:
        return UrlError::serverCertificateUntrusted;
    }
}

} // namespace

UrlError urlErrorOf(QNetworkReply::NetworkError error, const QList<QSslError>& sslErrors)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return UrlError::cannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
        return UrlError::networkConnectionLost;
    case QNetworkReply::HostNotFoundError:
        return UrlError::cannotFindHost;
    case QNetworkReply::TimeoutError:
        return UrlError::timedOut;
    case QNetworkReply::OperationCanceledError:
        return UrlError::cancelled;
    case QNetworkReply::SslHandshakeFailedError:
        return certificateError(sslErrors);
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return UrlError::notConnectedToInternet;
    case QNetworkReply::TooManyRedirectsError:
        return UrlError::httpTooManyRedirects;
    case QNetworkReply::ProtocolUnknownError:
        return UrlError::unsupportedURL;
    default:
        return UrlError::unknown;
    }
}

// `m_what` is built from `m_message`, since `message` has been moved from by then; `m_message`
// must therefore stay declared before `m_what`.
TransferError::TransferError(UrlError code, QString message)
    : m_code(code)
    , m_message(std::move(message))
    , m_what(m_message.toStdString())
{
}

ReportedError TransferError::reported() const
{
    return {m_message, u"URLError"_s, int(m_code)};
}

} // namespace nivola::network
