#include "wallpapers/file_download.h"

#include "network/transfer_error.h"
#include "wallpapers/layer.h"
#include "wallpapers/wallpaper_list.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace nivola::wallpapers {

using namespace Qt::StringLiterals;

namespace {

constexpr int okStatus = 200;
constexpr int firstErrorStatus = 400; // from here on Qt ends a reply with an error of its own
// The number a wrong file's failure reports, as a plain error of ours would have.
constexpr int wrongFileCode = 1;
// As the desktop reads a wallpaper: the user's to change, everyone's to read.
constexpr QFileDevice::Permissions wallpaperPermissions
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

} // namespace

QString FileDownload::wrongFileDescription()
{
    return u"The downloaded file isn't the right one"_s;
}

FileDownload::FileDownload(QNetworkAccessManager& network, const QSslConfiguration& tls, Item item,
    const QString& folder, double deadline, Progress progress, Done done, QObject* parent)
    : QObject(parent)
    , m_item(std::move(item))
    , m_path(QDir(folder).filePath(m_item.name))
    , m_progress(std::move(progress))
    , m_done(std::move(done))
    , m_deadline(deadline)
    // Beside the file's place, so that the rename is atomic.
    , m_file(QDir(folder).filePath(u'.' + m_item.name + u".XXXXXX"_s))
{
    m_summing.setMaxThreadCount(1);
    if (!QDir().mkpath(folder)) {
        end(Failure{u"The Wallpapers folder could not be made."_s, int(QFileDevice::OpenError)});
        return;
    }
    if (!m_file.open()) {
        end(fileFailure());
        return;
    }

    QNetworkRequest request(m_item.url);
    request.setSslConfiguration(tls);
    request.setTransferTimeout(stallMilliseconds);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    m_reply = network.get(request);
    m_reply->setParent(this);
    // What has come waits in the file, not in the reply.
    m_reply->setReadBufferSize(readChunk);
    // Wherever it leads, the file comes by HTTPS (plain HTTP only from this computer).
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (isSafeFileAddress(target)) {
            Q_EMIT m_reply->redirectAllowed();
        } else {
            m_unsafeRedirect = true;
            stop();
        }
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &FileDownload::read);
    connect(m_reply, &QNetworkReply::finished, this, &FileDownload::finish);
    // A file that trickles in, a byte now and then, would keep the queue waiting for good.
    m_timeUp.setSingleShot(true);
    connect(&m_timeUp, &QTimer::timeout, this, [this] {
        m_late = true;
        stop();
    });
    m_timeUp.start(std::chrono::milliseconds(qint64(std::ceil(m_deadline * 1000))));
}

FileDownload::~FileDownload()
{
    // A sum being taken reads the file until it is done.
    m_summing.waitForDone();
    if (m_reply) {
        m_reply->disconnect(this);
        stop();
    }
}

void FileDownload::stop()
{
    if (m_stopped || !m_reply || m_reply->isFinished())
        return;
    m_stopped = true;
    m_reply->abort();
}

void FileDownload::read()
{
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    if (m_tooLarge || m_writeFailed || m_stopped)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_badStatus || status != okStatus) {
        // Not the file: its body is read and dropped, and not waited for past the file's size;
        // an error answer ends with Qt's own error once its body is in, and aborted as well it
        // would be ended twice, so it is let be while it is no larger than the file or a chunk.
        m_badStatus = true;
        if (m_received > (status >= firstErrorStatus ? std::max(m_item.size, readChunk) : m_item.size))
            stop();
        return;
    }
    if (m_received > m_item.size) {
        m_tooLarge = true;
        stop();
        return;
    }
    if (m_file.write(chunk) != chunk.size()) {
        m_writeFailed = true;
        stop();
        return;
    }
    if (m_item.size > 0)
        m_progress(double(m_received) / double(m_item.size));
}

void FileDownload::finish()
{
    m_timeUp.stop();
    if (const std::optional<Failure> failure = outcome()) {
        end(failure);
        return;
    }
    checkSum();
}

std::optional<FileDownload::Failure> FileDownload::outcome() const
{
    if (m_unsafeRedirect)
        return Failure{u"The file's address led away from HTTPS."_s, int(UrlError::badServerResponse)};
    if (m_late) {
        return Failure{u"The file did not come within %1 s."_s.arg(m_deadline), int(UrlError::timedOut), false, true};
    }
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (m_badStatus || (status.isValid() && status.toInt() != okStatus)) {
        return Failure{
            u"The server did not send the file (status %1)."_s.arg(status.toInt()), int(UrlError::badServerResponse)};
    }
    if (m_writeFailed)
        return fileFailure();
    if (!m_tooLarge && m_reply->error() != QNetworkReply::NoError) {
        // Qt's own time-out ends a transfer that brought nothing for a while as cancelled.
        const bool stalled = m_reply->error() == QNetworkReply::OperationCanceledError && !m_stopped;
        return Failure{m_reply->errorString(), int(urlErrorOf(m_reply->error(), {})), false, stalled};
    }
    if (m_tooLarge || m_received != m_item.size)
        return Failure{wrongFileDescription(), wrongFileCode, true};
    return std::nullopt;
}

void FileDownload::checkSum()
{
    if (!m_file.flush()) {
        end(fileFailure());
        return;
    }
    m_summing.start([this, path = m_file.fileName()] {
        const QString sum = fileSha256(path);
        QMetaObject::invokeMethod(
            this, [this, sum] { summed(sum); }, Qt::QueuedConnection);
    });
}

void FileDownload::summed(const QString& sum)
{
    if (sum != m_item.sha256) {
        end(Failure{wrongFileDescription(), wrongFileCode, true});
        return;
    }
    end(commit());
}

std::optional<FileDownload::Failure> FileDownload::commit()
{
    m_file.setPermissions(wallpaperPermissions);
    m_file.close();
    // Over a file already there in one step: it is the old file or the new one, never half of one.
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0)
        return Failure{QString::fromLocal8Bit(std::strerror(errno)), int(QFileDevice::RenameError)};
    m_file.setAutoRemove(false);
    return std::nullopt;
}

FileDownload::Failure FileDownload::fileFailure() const
{
    return {m_file.errorString(), int(m_file.error())};
}

void FileDownload::end(const std::optional<Failure>& failure)
{
    if (m_ended)
        return;
    m_ended = true;
    m_timeUp.stop();
    if (failure)
        m_file.remove();
    // Told on a later turn, so that whoever hears it may end this download at once.
    QMetaObject::invokeMethod(
        this, [this, failure] { m_done(failure); }, Qt::QueuedConnection);
}

} // namespace nivola::wallpapers
