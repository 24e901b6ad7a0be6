#pragma once

#include "wallpapers/layer.h"
#include "wallpapers/wallpaper_files.h"

#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace nivola::wallpapers {

// One wallpaper file fetched into the Wallpapers folder: a plain GET whose body goes straight
// into a temporary file beside its place, the reply holding no more than `readChunk` at a time,
// and is renamed into place only when it came whole with status 200 and its sum, taken off the
// GUI thread, is the item's. It stops as soon as more than the item's size arrives, when nothing
// arrives for `stallMilliseconds`, or when the whole file is not there by its deadline, and
// follows redirects only to addresses files may come from. A file already there is replaced only
// by a good one; a failed download leaves nothing behind. GUI thread; destroying it ends the
// download, telling nothing.
class FileDownload final : public QObject {
    Q_OBJECT
public:
    static constexpr int stallMilliseconds = 60'000;
    static constexpr qint64 readChunk = qint64(1) << 20; // bytes

    // Why a download failed, as its report tells it.
    struct Failure {
        QString description;
        int code = 0; // a URL error's number, or the file system's error
        bool wrongFile = false; // it came, but it is not the file the catalogue lists
        bool stalled = false; // it came too slowly: nothing for a while, or not whole in time
    };
    using Progress = std::function<void(double fraction)>;
    using Done = std::function<void(const std::optional<Failure>& failure)>;

    // The description of a file that is not the one listed.
    static QString wrongFileDescription();

    // Starts fetching `item` into `folder`, making the folder first; the whole file may take
    // `deadline` seconds, as network time-outs go by the wall clock. `progress` hears the share of
    // the item's size that has come; `done` is called once, on a later turn of the event loop.
    FileDownload(QNetworkAccessManager& network, const QSslConfiguration& tls, Item item, const QString& folder,
        double deadline, Progress progress, Done done, QObject* parent = nullptr);
    ~FileDownload() override;

private:
    void read();
    void finish();
    // How the download ended before its sum is taken: nothing when it came whole.
    std::optional<Failure> outcome() const;
    void checkSum();
    void summed(const QString& sum);
    // Puts the file in its place; nothing when it is there.
    std::optional<Failure> commit();
    Failure fileFailure() const;
    void stop();
    void end(const std::optional<Failure>& failure);

    Item m_item;
    QString m_path;
    Progress m_progress;
    Done m_done;
    double m_deadline;
    QTemporaryFile m_file;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timeUp;
    QThreadPool m_summing;
    qint64 m_received = 0;
    bool m_stopped = false; // the reply was aborted, once
    bool m_unsafeRedirect = false;
    bool m_badStatus = false;
    bool m_tooLarge = false;
    bool m_writeFailed = false;
    bool m_late = false;
    bool m_ended = false;
};

} // namespace nivola::wallpapers
