/*
 * Fetches one release over https into a private folder of its own, resuming after broken
 * transfers. `begin` makes the folder and file, `attempt` sends a request, `read` judges the
 * answer's head once and appends the body, and `finish` chooses between success, failure and
 * another attempt after a wait. Attempts share the open file, the count of bytes written and the
 * server's validator, which together allow resuming. A refused answer or a failed write is final;
 * transport errors are retried while waits remain.
 */
#include "updates/release_download.h"

#include "network/transfer_error.h"
#include "network/web_request.h"
#include "platform/clock.h"
#include "updates/layer.h"
#include "updates/updates_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivola::updates {

using namespace Qt::StringLiterals;

namespace {

constexpr int partialStatus = 206;
constexpr int firstErrorStatus = 400; // from here on Qt ends a reply with an error of its own
// Only the user may enter the folder or read and write the file.
constexpr mode_t folderMode = 0700;
constexpr mode_t fileMode = 0600;

// `write` may take less than it is offered: of 100 bytes it may take 60, and the next turn offers
// the other 40. After a false return, part of the data may already be in the file.
bool writeAll(int descriptor, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, std::size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// The first byte a 206 answer's "Content-Range: bytes <first>-<last>/<size>" starts at.
std::optional<qint64> rangeStart(const QByteArray& contentRange)
{
    static const QRegularExpression pattern(u"^bytes (\\d+)-\\d+/(\\d+|\\*)$"_s);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(contentRange.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    // A number too large for qint64 fails the conversion and gives nothing.
    bool ok = false;
    const qint64 start = match.captured(1).toLongLong(&ok);
    return ok ? std::optional(start) : std::nullopt;
}

} // namespace

ReleaseDownload::ReleaseDownload(QNetworkAccessManager& network, Clock& clock, UsageEvents& events, QUrl url,
    QString installRoot, Options options, std::function<void(Progress)> progress,
    std::function<void(const Result&)> done, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_clock(clock)
    , m_events(events)
    , m_url(std::move(url))
    , m_root(std::move(installRoot))
    , m_options(std::move(options))
    , m_progress(std::move(progress))
    , m_done(std::move(done))
{
    // Told on a later turn of the event loop, so the caller holds the download before it ends.
    QMetaObject::invokeMethod(this, &ReleaseDownload::begin, Qt::QueuedConnection);
}

ReleaseDownload::~ReleaseDownload()
{
    // Set first, so `read` and `finish` return early from here on; `done` is not called for a
    // download destroyed midway.
    m_ended = true;
    stopAttempt();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    // A finished file outlives the object and is the caller's to clear away through `remove`.
    if (!m_folder.isEmpty() && m_file.isEmpty())
        QDir(m_folder).removeRecursively();
}

void ReleaseDownload::remove(const QString& file)
{
    const QFileInfo info(file);
    // The whole folder goes only if its name has the download prefix; otherwise the file goes
    // alone and its neighbours stay.
    if (info.dir().dirName().startsWith(QLatin1StringView(folderPrefix)))
        QDir(info.path()).removeRecursively();
    else
        QFile::remove(file);
}

QString ReleaseDownload::fileNameOf(const QUrl& url)
{
    // Up to 128 plain characters beginning with a letter or digit, which rules out slashes, "..",
    // and hidden names. "nivola-1.2.tar.xz" is kept, while ".profile" becomes the fixed name.
    static const QRegularExpression plain(u"^[A-Za-z0-9][A-Za-z0-9._+-]{0,127}$"_s);
    const QString name = url.fileName();
    return plain.match(name).hasMatch() ? name : u"release.tar.xz"_s;
}

void ReleaseDownload::begin()
{
    if (m_url.scheme() != u"https" || m_url.host().isEmpty()) {
        qCWarning(lcUpdates) << "A release is only fetched over https, not from" << m_url.toDisplayString();
        fail(InstallFailure::download);
        return;
    }
    m_folder
        = QDir(m_root).filePath(QLatin1StringView(folderPrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The last folder is made with `mkdir`, which fails if the name exists and sets the mode at
    // creation, leaving no moment with wider access.
    if (!QDir().mkpath(m_root) || ::mkdir(QFile::encodeName(m_folder).constData(), folderMode) != 0) {
        // Cleared so that `fail` does not remove a folder this download did not make.
        m_folder.clear();
        fail(InstallFailure::download, ReportedError{u"The download folder could not be made"_s, u"POSIX"_s, errno});
        return;
    }
    const QString path = QDir(m_folder).filePath(fileNameOf(m_url));
    // O_EXCL and O_NOFOLLOW insist on a new file instead of opening an existing file or link, and
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    m_descriptor
        = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fileMode);
    if (m_descriptor < 0) {
        fail(InstallFailure::download, ReportedError{u"The download file could not be made"_s, u"POSIX"_s, errno});
        return;
    }
    m_path = path;
    attempt();
}

void ReleaseDownload::attempt()
{
    // Resuming needs both kept bytes and a validator from an earlier answer.
    m_resumed = m_written > 0 && !m_validator.isEmpty();
    if (!m_resumed && m_written > 0) {
        // Without a validator the bytes kept cannot be trusted to belong to the same file.
        ::ftruncate(m_descriptor, 0);
        ::lseek(m_descriptor, 0, SEEK_SET);
        m_written = 0;
    }
    // These belong to one attempt and start afresh, whereas `m_written` and `m_validator` carry
    // over.
    m_headChecked = false;
    m_timedOut = false;
    m_dropped = 0;
    m_refused.reset();

    QNetworkRequest request(m_url);
    request.setSslConfiguration(m_options.tls);
    // Follows redirects, but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (m_resumed) {
        // With 1000 bytes kept, numbered 0 to 999, this asks for "bytes=1000-".
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_written) + "-");
        // The server sends the remainder only if the file still matches the validator; otherwise
        // it answers 200 with the whole file, and `acceptHead` starts over.
        request.setRawHeader("If-Range", m_validator);
    }
    m_reply = m_network.get(request);
    m_reply->setParent(this);
    connect(m_reply, &QIODevice::readyRead, this, &ReleaseDownload::read);
    connect(m_reply, &QNetworkReply::finished, this, &ReleaseDownload::finish);
    restartIdle();
    // Limits this attempt as a whole, while the idle limit starts again with each arrival of data.
    m_total = m_clock.start(m_options.totalSeconds, Clock::Repeat::once, [this] { timeOut(); });
}

// Ends the attempt as timed out, on a later turn: the timer that calls this is owned by the attempt.
void ReleaseDownload::timeOut()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Set before the abort, because `finish` reads it to report a timeout instead of a
            // cancelled transfer.
            m_timedOut = true;
            abortReply();
        },
        Qt::QueuedConnection);
}

void ReleaseDownload::abortReply()
{
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
}

void ReleaseDownload::refuse()
{
    // An error answer ends with Qt's own error once its body is in: aborted as well, it would be
    // ended twice. Its body is read and dropped meanwhile, no more of it than a release may be.
    if (m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() < firstErrorStatus) {
        // An abort emits `finished`, so `finish` may run within this call and clear `m_reply`; the
        // reply must not be used afterwards.
        abortReply();
        return;
    }
    m_dropped += m_reply->readAll().size();
    if (m_dropped > m_options.maxBytes)
        abortReply();
}

void ReleaseDownload::restartIdle()
{
    m_idle = m_clock.start(m_options.idleSeconds, Clock::Repeat::once, [this] { timeOut(); });
}

// Judges the answer's status and size before any of its body is written.
bool ReleaseDownload::acceptHead()
{
    // The head is judged once per attempt; later calls repeat the verdict.
    if (m_headChecked)
        return !m_refused;
    m_headChecked = true;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return false; // no answer: the transfer failed
    const int code = status.toInt();
    // A missing length reads as 0 and passes the size check below, leaving `read` to enforce the
    // limit as bytes arrive.
    qint64 expected = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // A partial answer must start exactly where the file ends, or the bytes would land in the
    // wrong place. Its length covers only the rest: 1000 bytes kept plus 4000 announced make 5000.
    if (code == partialStatus && m_resumed && rangeStart(m_reply->rawHeader("Content-Range")) == m_written) {
        expected += m_written;
    } else if (code == network::okStatus) {
        // A resumed attempt answered whole: the file changed or the server ignores ranges.
        ::ftruncate(m_descriptor, 0);
        ::lseek(m_descriptor, 0, SEEK_SET);
        m_written = 0;
    } else {
        qCWarning(lcUpdates) << "The release's server answered" << code << (m_resumed ? "to a resumed download" : "");
        m_refused = InstallFailure::download;
        return false;
    }
    if (expected > m_options.maxBytes) {
        m_refused = InstallFailure::download;
        return false;
    }
    const QByteArray etag = m_reply->rawHeader("ETag");
    // A weak tag cannot vouch that the bytes are the same, so it never resumes a download.
    m_validator = !etag.isEmpty() && !etag.startsWith("W/") ? etag : m_reply->rawHeader("Last-Modified");
    // Never shrinks, so a later answer without a length does not lose the known size.
    m_tally.size = std::max(m_tally.size, expected);
    return true;
}

void ReleaseDownload::read()
{
    if (!m_reply || m_ended)
        return;
    restartIdle();
    if (!acceptHead()) {
        if (m_refused)
            refuse();
        return;
    }
    const QByteArray bytes = m_reply->readAll();
    // Tested before writing, so the file never exceeds the limit even if the announced length was
    // wrong or absent.
    if (m_written + bytes.size() > m_options.maxBytes) {
        m_refused = InstallFailure::download;
        abortReply();
        return;
    }
    // A failed write may leave bytes that `m_written` does not count, so the download is given up,
    // not resumed.
    if (!writeAll(m_descriptor, bytes.constData(), bytes.size())) {
        m_refused = InstallFailure::download;
        abortReply();
        return;
    }
    m_written += bytes.size();
    // Without a known size there is no fraction to tell, and no division by zero.
    if (m_tally.size >= 1) {
        // Keeps the highest fraction reached: if a download at 0.6 starts over from zero, it goes
        // on showing 0.6 until the new bytes pass that point.
        m_tally.done = std::max(m_tally.done, std::min(1.0, double(m_written) / double(m_tally.size)));
        if (m_progress)
            m_progress(m_tally);
    }
}

void ReleaseDownload::finish()
{
    if (!m_reply || m_ended)
        return;
    // Replies are only ever deleted later, so this one outlives the call.
    QNetworkReply* const reply = m_reply;
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (answered && !m_refused)
        read(); // the rest of the body, and the verdict on a head no byte came with
    if (m_ended)
        return;
    // Comes before the error check, because a refused reply usually ends with an error too and
    // would otherwise be retried.
    if (m_refused) {
        stopAttempt();
        fail(*m_refused);
        return;
    }
    if (answered && reply->error() == QNetworkReply::NoError) {
        stopAttempt();
        succeed();
        return;
    }
    // After a timeout the reply's own error is only the cancellation that `abortReply` caused.
    const UrlError code = m_timedOut ? UrlError::timedOut : urlErrorOf(reply->error(), {});
    // Copied out while the reply is still at hand; `stopAttempt` lets go of it.
    const ReportedError error{reply->errorString(), u"URLError"_s, int(code)};
    stopAttempt();
    transportFailed(error);
}

void ReleaseDownload::transportFailed(const ReportedError& error)
{
    const std::size_t waits = m_options.waits.size();
    // With two waits, an `m_attempt` of 0 reports 2 tries left and takes the first wait; at 2 it
    // reports 0 and the download fails.
    m_events.reportError(u"download retry"_s, error, {{u"tries_left"_s, qint64(waits - m_attempt)}});
    if (m_attempt >= waits) {
        fail(InstallFailure::download, error);
        return;
    }
    const double wait = m_options.waits[m_attempt];
    ++m_attempt;
    m_wait = m_clock.start(wait, Clock::Repeat::once, [this] { attempt(); });
}

void ReleaseDownload::stopAttempt()
{
    m_idle.reset();
    m_total.reset();
    m_wait.reset();
    if (m_reply) {
        // Disconnected before the abort, so the `finished` it emits does not re-enter `finish`.
        m_reply->disconnect(this);
        abortReply();
        // Deleted later because this can run inside one of the reply's own signals.
        m_reply->deleteLater();
    }
    m_reply = nullptr;
}

void ReleaseDownload::fail(InstallFailure failure, std::optional<ReportedError> error)
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    // Forgetting the descriptor here and the folder below keeps the destructor from closing or
    // removing them again.
    m_descriptor = -1;
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    m_folder.clear();
    // Settled before the callback, which comes last and finds the download already over.
    m_ended = true;
    if (m_done)
        m_done(Result{{}, failure, std::move(error)});
}

void ReleaseDownload::succeed()
{
    // Closing can bring up a write error held back until then, so success is told only after it.
    // The descriptor is spent either way and must not be closed again by `fail`.
    const bool closed = ::close(m_descriptor) == 0;
    m_descriptor = -1;
    if (!closed) {
        fail(InstallFailure::download);
        return;
    }
    // A non-empty `m_file` is what makes the destructor leave the folder in place.
    m_file = m_path;
    m_ended = true;
    if (m_done)
        m_done(Result{m_file, std::nullopt, std::nullopt});
}

} // namespace nivola::updates
