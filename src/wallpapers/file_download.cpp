#include "wallpapers/file_download.h"

#include "network/transfer_error.h"
#include "wallpapers/layer.h"
#include "wallpapers/wallpaper_list.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace nivola::wallpapers {

using namespace Qt::StringLiterals;

namespace {

constexpr int okStatus = 200;
// The number a wrong file's failure reports, as a plain error of ours would have.
constexpr int wrongFileCode = 1;

} // namespace

QString FileDownload::wrongFileDescription()
{
    return u"The downloaded file isn't the right one"_s;
}

FileDownload::FileDownload(QNetworkAccessManager& network, const QSslConfiguration& tls, Item item,
    const QString& folder, Progress progress, Done done, QObject* parent)
    : QObject(parent)
    , m_item(std::move(item))
    , m_progress(std::move(progress))
    , m_done(std::move(done))
    , m_file(QDir(folder).filePath(m_item.name))
{
    // The temporary file lies beside the file's place, so that the rename is atomic; without it
    // the file would be written in place, half a file where a good one may have been.
    m_file.setDirectWriteFallback(false);
    if (!QDir().mkpath(folder)) {
        end(Failure{u"The Wallpapers folder could not be made."_s, int(QFileDevice::OpenError)});
        return;
    }
    if (!m_file.open(QIODevice::WriteOnly)) {
        end(fileFailure());
        return;
    }

    QNetworkRequest request(m_item.url);
    request.setSslConfiguration(tls);
    request.setTransferTimeout(stallMilliseconds);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    m_reply = network.get(request);
    m_reply->setParent(this);
    // Wherever it leads, the file comes by HTTPS (plain HTTP only from this computer).
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (isSafeFileAddress(target)) {
            Q_EMIT m_reply->redirectAllowed();
        } else {
            m_unsafeRedirect = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &FileDownload::read);
    connect(m_reply, &QNetworkReply::finished, this, &FileDownload::finish);
}

FileDownload::~FileDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    m_file.cancelWriting();
}

void FileDownload::read()
{
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    if (m_tooLarge || m_writeFailed)
        return;
    if (m_badStatus || m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != okStatus) {
        // Not the file: its body is read and dropped, and not waited for past the file's size.
        m_badStatus = true;
        if (m_received > m_item.size)
            m_reply->abort();
        return;
    }
    if (m_received > m_item.size) {
        m_tooLarge = true;
        m_reply->abort();
        return;
    }
    m_hash.addData(chunk);
    if (m_file.write(chunk) != chunk.size()) {
        m_writeFailed = true;
        m_reply->abort();
        return;
    }
    if (m_item.size > 0)
        m_progress(double(m_received) / double(m_item.size));
}

void FileDownload::finish()
{
    end(outcome());
}

std::optional<FileDownload::Failure> FileDownload::outcome()
{
    if (m_unsafeRedirect)
        return Failure{u"The file's address led away from HTTPS."_s, int(UrlError::badServerResponse)};
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (m_badStatus || (status.isValid() && status.toInt() != okStatus)) {
        return Failure{
            u"The server did not send the file (status %1)."_s.arg(status.toInt()), int(UrlError::badServerResponse)};
    }
    if (m_writeFailed)
        return fileFailure();
    if (!m_tooLarge && m_reply->error() != QNetworkReply::NoError)
        return Failure{m_reply->errorString(), int(urlErrorOf(m_reply->error(), {}))};
    if (m_tooLarge || m_received != m_item.size || QString::fromLatin1(m_hash.result().toHex()) != m_item.sha256)
        return Failure{wrongFileDescription(), wrongFileCode, true};
    if (!m_file.commit())
        return fileFailure();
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
    if (failure)
        m_file.cancelWriting();
    // Told on a later turn, so that whoever hears it may end this download at once.
    QMetaObject::invokeMethod(
        this, [this, failure] { m_done(failure); }, Qt::QueuedConnection);
}

} // namespace nivola::wallpapers
