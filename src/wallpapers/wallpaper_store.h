#pragma once

#include "wallpapers/file_download.h"
#include "wallpapers/layer.h"
#include "wallpapers/paper.h"
#include "wallpapers/wallpaper_files.h"
#include "wallpapers/wallpaper_list.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class Defaults;
} // namespace nivola::platform

namespace nivola::network {
class RequestRunner;
struct WebAnswer;
} // namespace nivola::network

namespace nivola::wallpapers {

// Keeps every file of the wallpaper catalogue present and verified in the Wallpapers folder, so
// that any wallpaper can be set at once. Its runner refreshes the catalogue from the web API,
// finds the files that are missing or damaged and fetches them one at a time, checking each
// against its SHA-256 sum before it is renamed into place; a failure waits 5 s, three times
// longer after each further one up to 600 s, and with everything present it looks again every
// 4 hours. A request moves a choice's files to the front and cuts any wait short; once they
// have all come the store sets the choice itself. A file that comes too slowly goes behind the
// others. What it fetches unasked is bounded by its `Limits`. GUI thread; files are hashed on a
// thread of their own.
class WallpaperStore final : public QObject {
    Q_OBJECT
public:
    using Entry = WallpaperList::Entry;

    static constexpr double refreshTimeout = 15.0; // seconds
    static constexpr double idleSeconds = 4 * 3600.0; // between looks with everything present
    static constexpr double idleStep = 5.0; // how often an idle runner looks for haste
    static constexpr double firstWait = 5.0; // after a failure, then three times longer each time
    static constexpr double waitGrowth = 3.0;
    static constexpr double longestWait = 600.0;
    static constexpr double shortWait = 60.0; // waits up to this long look for haste every second
    static constexpr double shortStep = 1.0;
    static constexpr double longStep = 5.0;
    static constexpr int reportedFailures = 3; // failures of a batch that are reported one by one
    // A file whose content is wrong this many times in a row waits for a catalogue that lists it
    // with another size or sum, rather than being fetched again every ten minutes for ever.
    static constexpr int wrongFileStrikes = 3;
    static constexpr double progressStep = 0.02; // the least change of a file's share that is told

    // The choice whose files are being fetched.
    struct Waiting {
        QString paper; // the wallpaper's id
        QString id; // the variant text to set: the id, id + "-day" or id + "-" + a day part
        QString how; // how the user chose it, only reported
        std::map<QString, qint64> files; // the names missing when it was chosen, with their sizes
        QDateTime since;
        std::optional<QString> screen; // the one screen it is for (its identity); none for all
    };

    // What the store needs of the desktop picture setter.
    class Setter {
    public:
        virtual ~Setter() = default;
        // The files `variant` of `paper` needs on the screens attached now.
        virtual std::vector<QString> filesNeeded(const QString& variant, const Paper& paper) const = 0;
        // Whether a screen of this identity is attached.
        virtual bool hasScreen(const QString& screen) const = 0;
        // Sets `variant` of `paper` on `screen`, or on all screens; true when every one got it.
        virtual bool set(
            const Paper& paper, const QString& variant, const QString& how, const std::optional<QString>& screen)
            = 0;
        // Puts the right file back on every screen that shows one of the program's pictures in
        // a version that does not fit it or whose file was missing.
        virtual void repair() = 0;
    };

    // What the store fetches and how long it waits for it. A file listed larger than `largestFile`
    // is never fetched, and of the others no more than `largestFolder` in all, in the order of
    // fetching, unless a choice waits for it. The program's own 89 files (eleven wallpapers in two
    // widths, their day-long versions and the previews) take 27.5 MB, the largest 1.9 MB: the
    // bounds leave room for some nine times as much. The whole of a file may take
    // `leastDeadline`, or longer as `slowestRate` needs for its listed size.
    struct Limits {
        qint64 largestFile = qint64(32) << 20;
        qint64 largestFolder = qint64(256) << 20;
        double leastDeadline = 120; // s
        double slowestRate = 16 * 1024; // bytes a second
    };

    struct Services {
        RequestRunner& runner; // for the catalogue, which may come from the backup host
        Defaults& defaults;
        Clock& clock;
        UsageEvents& events;
        Setter& setter;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration(); // of the file downloads
        Limits limits = {};
    };

    struct Places {
        QString folder; // the Wallpapers folder; the cached catalogue lies in its parent
        QString shipped; // what comes with the program: the catalogue "wallpapers.json" and previews
    };

    // Reads the cached catalogue and the shipped one. Starts nothing.
    WallpaperStore(Services services, Places places, QObject* parent = nullptr);
    ~WallpaperStore() override;

    // Starts the runner, once; `firstRun` (the onboarding not finished yet) is only reported.
    void start(bool firstRun);

    // Asks for the files `variant` of `paper` needs. False when they are all there: the caller
    // sets it. True when some must come first: the choice waits, replacing any other, and the
    // store sets it on `screen` (an identity; none for all screens) once they have come.
    bool request(const Paper& paper, const QString& variant, const QString& how, const std::optional<QString>& screen);

    // The catalogue in use and the wallpapers it gives.
    const std::vector<Entry>& entries() const { return m_entries; }
    const std::vector<Paper>& papers() const { return m_papers; }
    // The choice waiting for its files; how much of them has come, 0 to 1, kept while none waits;
    // the files verified since launch.
    const std::optional<Waiting>& waiting() const { return m_waiting; }
    double fraction() const { return m_fraction; }
    int landed() const { return m_landed; }
    // Where the catalogue from the server is kept: "wallpapers.json" beside the Wallpapers folder.
    QString cachedListPath() const;

Q_SIGNALS:
    // The catalogue changed: whatever shows wallpapers draws them again.
    void changed();
    void waitingChanged();
    void fractionChanged(double fraction);
    void landedChanged(int landed);
    // A waiting choice was set once its files came: its variant text.
    void went(const QString& variant);

private:
    // A file as the catalogue lists it: a wrong one is known by all three.
    using Listing = std::tuple<QString, qint64, QString>;

    QString shippedListPath() const;
    void refresh();
    void refreshed(const std::optional<WebAnswer>& answer);
    void plan();
    // `listed`: the bytes of every file planned, present or not.
    void planned(const FileCheck& check, qint64 listed);
    void next();
    void download(const Item& item);
    void installedCopied(const Item& item, bool copied);
    void fetchFile(const Item& item);
    void downloaded(const Item& item, const std::optional<FileDownload::Failure>& failure);
    void afterSuccess(const Item& item);
    void afterFailure(const Item& item, const FileDownload::Failure& failure);
    void progress(const QString& name, double fraction);
    void fileLanded();
    void completeWaiting();
    void updateFraction();
    void reportBatch();
    void waitAfterFailure();
    void waitIdle();
    // Looks every `step` seconds until `waitsOn` turns false or haste is asked for, then `then`.
    void lookAgain(double step, std::function<bool()> waitsOn, std::function<void()> then);
    bool isWaitedFor(const QString& name) const;
    bool isBenched(const Item& item) const;
    bool isTooLarge(const Item& item) const;
    // Leaves out of `queue` the files past the folder's bound, `present` counting against it.
    void boundFolder(std::vector<Item>& queue, qint64 present) const;
    void setWaiting(std::optional<Waiting> waiting);
    void setFraction(double fraction);
    double wallSeconds() const;

    Services m_services;
    Places m_places;
    QNetworkAccessManager m_network;
    QThreadPool m_hashing;
    std::vector<Entry> m_shipped;
    std::vector<Entry> m_entries;
    std::vector<Paper> m_papers;
    std::optional<Waiting> m_waiting;
    double m_fraction = 0;
    int m_landed = 0;
    std::vector<Item> m_queue;
    std::optional<std::pair<QString, double>> m_current; // the file coming and its share so far
    bool m_running = false;
    bool m_hurry = false;
    bool m_firstRun = false;
    int m_failures = 0; // in a row, across files
    std::map<Listing, int> m_wrongFiles; // wrong contents in a row, by listing
    std::set<Listing> m_benched; // listings that came wrong too often
    QPointer<FileDownload> m_download;
    // The batch report's counts.
    int m_files = 0;
    qint64 m_bytes = 0;
    int m_batchFailures = 0;
    double m_started = 0; // wall seconds
};

} // namespace nivola::wallpapers
