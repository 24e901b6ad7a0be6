#pragma once

#include "wallpapers/layer.h"
#include "wallpapers/wallpaper_files.h"

#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QSslConfiguration>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace nivola::wallpapers {

// One wallpaper file fetched into the Wallpapers folder: a plain GET whose body goes into a
// temporary file beside its place, hashed as it comes, and is renamed into place only when it
// came whole with status 200 and its sum is the item's. It stops as soon as more than the
// item's size arrives, and follows redirects only to addresses files may come from. A file
// already there is replaced only by a good one; a failed download leaves nothing behind. GUI thread; destroying it ends
// the download, telling nothing.
class FileDownload final : public QObject {
    Q_OBJECT
public:
    // Abandoned when nothing arrives for this long (no time limit on a download that moves).
    static constexpr int stallMilliseconds = 60'000;

    // Why a download failed, as its report tells it.
    struct Failure {
        QString description;
        int code = 0; // a URL error's number, or the file system's error
        bool wrongFile = false; // it came, but it is not the file the catalogue lists
    };
    using Progress = std::function<void(double fraction)>;
    using Done = std::function<void(const std::optional<Failure>& failure)>;

    // The description of a file that is not the one listed.
    static QString wrongFileDescription();

    // Starts fetching `item` into `folder`, making the folder first. `progress` hears the share
    // of the item's size that has come; `done` is called once, on a later turn of the event loop.
    FileDownload(QNetworkAccessManager& network, const QSslConfiguration& tls, Item item, const QString& folder,
        Progress progress, Done done, QObject* parent = nullptr);
    ~FileDownload() override;

private:
    void read();
    void finish();
    // How the download ended: nothing when the file is in place.
    std::optional<Failure> outcome();
    Failure fileFailure() const;
    void end(const std::optional<Failure>& failure);

    Item m_item;
    Progress m_progress;
    Done m_done;
    QSaveFile m_file;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QPointer<QNetworkReply> m_reply;
    qint64 m_received = 0;
    bool m_unsafeRedirect = false;
    bool m_badStatus = false;
    bool m_tooLarge = false;
    bool m_writeFailed = false;
    bool m_ended = false;
};

} // namespace nivola::wallpapers
