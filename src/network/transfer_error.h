#pragma once

#include "core/usage_events.h"
#include "network/layer.h"

#include <QList>
#include <QNetworkReply>
#include <QSslError>
#include <QString>
#include <exception>
#include <string>

namespace nivola::network {

// Why a transfer failed, numbered as URL-loading errors commonly are: the backup rule and the
// error reports read these numbers.
enum class UrlError {
    unknown = -1,
    cancelled = -999,
    timedOut = -1001,
    unsupportedURL = -1002,
    cannotFindHost = -1003,
    cannotConnectToHost = -1004,
    networkConnectionLost = -1005,
    dnsLookupFailed = -1006,
    httpTooManyRedirects = -1007,
    notConnectedToInternet = -1009,
    badServerResponse = -1011,
    dataLengthExceedsMaximum = -1103,
    secureConnectionFailed = -1200,
    serverCertificateHasBadDate = -1201,
    serverCertificateUntrusted = -1202,
    serverCertificateHasUnknownRoot = -1203,
    serverCertificateNotYetValid = -1204,
};

// The URL error of a reply that failed with `error` after the TLS errors `sslErrors` (those the
// certificate check found; empty when it found none).
UrlError urlErrorOf(QNetworkReply::NetworkError error, const QList<QSslError>& sslErrors);

// A transfer that brought no answer: no connection, a refused certificate, a time-out.
class TransferError final : public std::exception {
public:
    TransferError(UrlError code, QString message);

    UrlError code() const { return m_code; }
    QString message() const { return m_message; }
    // As the error reports describe it: the message, the domain "URLError" and the code.
    ReportedError reported() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    UrlError m_code;
    QString m_message;
    std::string m_what;
};

} // namespace nivola::network
