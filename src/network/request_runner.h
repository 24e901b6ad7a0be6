#pragma once

#include "network/layer.h"
#include "network/transfer_error.h"
#include "network/web_request.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QProcessEnvironment>
#include <QSslConfiguration>
#include <QUrl>
#include <mutex>
#include <optional>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::network {

// The one runner of every request to the program's own servers. A request to the API host that
// finds the host unreachable or its certificate refused is sent once more to the backup host;
// when the backup answers, the next hour's requests to the API host go to the backup first.
// Certificates are checked strictly on both hosts. A redirect is followed only to the same
// scheme, host and port, and an answer larger than `largestAnswer` is cut off. Lives on the GUI
// thread, where its requests are made and resumed; `backupIsActive` may be asked from any thread.
class RequestRunner final : public QObject {
    Q_OBJECT
public:
    static constexpr double backupSeconds = 3600.0; // how long requests go to the backup first
    static constexpr qint64 largestAnswer = 4 << 20; // bytes of a body, more than the API ever sends

    struct Hosts {
        QUrl base; // the web API's base address
        std::optional<QUrl> backup; // the backup host's, only for the production host
    };

    // `tls`: the certificate check of every request (the system's authorities in the program).
    RequestRunner(Hosts hosts, Clock& clock, UsageEvents& events,
        const QSslConfiguration& tls = QSslConfiguration::defaultConfiguration(), QObject* parent = nullptr);

    // The program's runner: the hosts of the build and the environment, the system clock, the
    // program's usage events. Made on first use, on the GUI thread.
    static RequestRunner& shared();
    // The hosts the build and `environment` name: the backup only when the API base's host is
    // the production host.
    static Hosts programHosts(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

    // The web API's base address: scheme, host (and, for tests, a port); fixed for the run.
    const QUrl& baseURL() const { return m_hosts.base; }
    const std::optional<QUrl>& backupBaseURL() const { return m_hosts.backup; }
    // The certificate check its requests make.
    const QSslConfiguration& tls() const { return m_tls; }

    // Sends `request`, moving it between the API host and the backup as above. Returns the
    // answer of any status; throws TransferError of the last attempt made, also for an answer
    // that was too large (dataLengthExceedsMaximum) or redirected elsewhere (badServerResponse).
    QCoro::Task<WebAnswer> fetchWithBackup(WebRequest request);
    // The backup hour runs: requests to the API host go to the backup first.
    bool backupIsActive() const;

    // `request` with the scheme, host and port of `base` (no port when `base` has none), its own
    // path, query and fragment kept; unchanged when either address has no host.
    static WebRequest rebase(WebRequest request, const QUrl& base);

private:
    QCoro::Task<WebAnswer> send(WebRequest request);
    double wallSeconds() const;
    void setBackupUntil(double until);

    const Hosts m_hosts;
    Clock& m_clock;
    UsageEvents& m_events;
    const QSslConfiguration m_tls;
    QNetworkAccessManager m_network;
    mutable std::mutex m_windowMutex; // guards m_backupUntil alone, never across a transfer
    double m_backupUntil = 0; // wall seconds since 1970; the distant past at first
};

} // namespace nivola::network
