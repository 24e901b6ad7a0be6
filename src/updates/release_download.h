#pragma once

#include "core/usage_events.h"
#include "updates/install_failure.h"
#include "updates/layer.h"

#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace nivola::platform {
class Clock;
class ClockTimer;
} // namespace nivola::platform

namespace nivola::updates {

// One release tarball fetched over HTTPS into `<install root>/.download-<uuid>/<file name>`: the
// folder made fresh with mode 0700, the file with O_EXCL|O_NOFOLLOW and mode 0600. A lost
// connection is tried again after each of the waits, reported as "download retry" with the tries
// left; the next attempt resumes where the last stopped when the server named a validator (Range
// and If-Range, and then 206 is accepted, never for a fresh attempt). Any status but those, a
// body over the size limit or an address that is not https ends it at once and leaves nothing.
// GUI thread; destroying it ends the download, removes its folder and tells nothing.
class ReleaseDownload final : public QObject {
    Q_OBJECT
public:
    static constexpr char folderPrefix[] = ".download-";

    struct Options {
        std::vector<double> waits{5, 15, 30, 60}; // seconds between attempts
        double idleSeconds = 120; // nothing came for this long: the attempt failed
        double totalSeconds = 3600; // one attempt may take this long
        qint64 maxBytes = qint64(256) * 1024 * 1024;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    };
    struct Progress {
        qint64 size = 0; // the largest expected size seen; 0 while none is known
        double done = 0; // 0 to 1, never moving back within one download
    };
    struct Result {
        QString file; // the tarball; empty on failure
        std::optional<InstallFailure> failure;
        std::optional<ReportedError> error; // the transfer's last error, when that ended it
    };

    ReleaseDownload(QNetworkAccessManager& network, Clock& clock, UsageEvents& events, QUrl url, QString installRoot,
        Options options, std::function<void(Progress)> progress, std::function<void(const Result&)> done,
        QObject* parent = nullptr);
    ~ReleaseDownload() override;

    // Removes a finished download's file and its folder.
    static void remove(const QString& file);
    // A plain file name from the address's last piece, or "release.tar.xz".
    static QString fileNameOf(const QUrl& url);

private:
    void begin();
    void attempt();
    void read();
    bool acceptHead();
    void finish();
    void transportFailed(const ReportedError& error);
    void fail(InstallFailure failure, std::optional<ReportedError> error = std::nullopt);
    void succeed();
    void stopAttempt();
    // Ends the attempt's transfer, once.
    void abortReply();
    // Ends an attempt whose answer is refused.
    void refuse();
    void restartIdle();
    void timeOut();

    QNetworkAccessManager& m_network;
    Clock& m_clock;
    UsageEvents& m_events;
    QUrl m_url;
    QString m_root;
    Options m_options;
    std::function<void(Progress)> m_progress;
    std::function<void(const Result&)> m_done;

    QString m_folder;
    QString m_path; // the file being written
    QString m_file; // the file handed over: kept when the download is destroyed
    int m_descriptor = -1;
    std::size_t m_attempt = 0;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<ClockTimer> m_idle;
    std::unique_ptr<ClockTimer> m_total;
    std::unique_ptr<ClockTimer> m_wait;
    QByteArray m_validator; // the last answer's ETag or Last-Modified, for If-Range
    qint64 m_written = 0;
    bool m_resumed = false;
    qint64 m_dropped = 0; // bytes of a refused error answer read and dropped
    bool m_headChecked = false;
    bool m_timedOut = false;
    std::optional<InstallFailure> m_refused; // the answer was refused while it came
    Progress m_tally;
    bool m_ended = false;
};

} // namespace nivola::updates
