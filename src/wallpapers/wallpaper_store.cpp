/*
 * Runs a loop that keeps the wallpaper files on disk in step with the catalogue. refresh() asks
 * for the catalogue, plan() has the folder hashed on the worker, planned() turns the result into
 * `m_queue`, and next() takes its front until it is empty; then waitIdle() leads back to
 * refresh(). Each step starts the next, so one is pending at a time and `m_queue` needs no lock.
 * Worker jobs get copies and post their results back to the GUI thread. request() does not start a
 * step: it reorders the queue and raises `m_hurry`, which the waits look at.
 */
#include "wallpapers/wallpaper_store.h"

#include "core/usage_events.h"
#include "network/request_runner.h"
#include "network/transfer_error.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "wallpapers/layer.h"
#include "wallpapers/stored_checksums.h"
#include "wallpapers/wallpapers_log.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <set>

namespace nivola::wallpapers {

using namespace Qt::StringLiterals;

namespace {

constexpr int catalogueOkStatus = 200;
const QString listName = u"wallpapers.json"_s;
const QString listPath = u"api/wallpapers"_s;

// The catalogue as the server answers, whatever the status; nothing when it cannot be reached.
QCoro::Task<std::optional<WebAnswer>> fetch(RequestRunner& runner, WebRequest request)
{
    // `request` is taken by value, so it lives in the coroutine's frame across the suspension;
    // `runner` is a reference and must outlive the fetch. Only a TransferError becomes an empty
    // answer, any other exception leaves through the task.
    try {
        co_return co_await runner.fetchWithBackup(std::move(request));
    } catch (const TransferError& error) {
        qCInfo(lcWallpapers, "the wallpaper catalogue could not be fetched: %s", error.what());
        co_return std::nullopt;
    }
}

// Copies the installed file of `item` from `shipped` into `folder` when it is the file listed,
// written aside and renamed into place. Any thread.
bool copyInstalled(const Item& item, const QString& shipped, const QString& folder)
{
    // No stored sums are passed: those in the defaults speak of files in the Wallpapers folder,
    // not of the ones in `shipped`.
    if (!checkFiles({item}, {}, shipped).missing.empty())
        return false;
    QFile in(QDir(shipped).filePath(item.name));
    if (!QDir().mkpath(folder) || !in.open(QIODevice::ReadOnly))
        return false;
    // Until commit() the bytes are in a temporary file, so an early return leaves nothing under
    // the final name.
    QSaveFile out(QDir(folder).filePath(item.name));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 chunk = qint64(1) << 20;
    while (!in.atEnd()) {
        const QByteArray bytes = in.read(chunk);
        // An empty read before the end is a read error; without this test atEnd() would stay false
        // and the loop would not finish. A short write, as on a full disk, gives up too.
        if (bytes.isEmpty() || out.write(bytes) != bytes.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

} // namespace

WallpaperStore::WallpaperStore(Services services, Places places, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_places(std::move(places))
{
    // One thread, so hashing and copying run one after the other and do not compete for the disk.
    m_hashing.setMaxThreadCount(1);
    if (!m_places.shipped.isEmpty()) {
        if (auto shipped = WallpaperList::read(shippedListPath(), RequestRunner::largestAnswer))
            m_shipped = std::move(shipped->wallpapers);
    }
    std::optional<std::vector<Entry>> cached;
    if (auto list = WallpaperList::read(cachedListPath(), RequestRunner::largestAnswer))
        cached = std::move(list->wallpapers);
    // A cache that cannot be read is passed as nothing, which combine() can tell from a cached
    // list that is empty.
    m_entries = combine(cached, m_shipped);
    m_papers = makePapers(m_entries, m_places.folder);
}

WallpaperStore::~WallpaperStore()
{
    // The download's reply must go before the network access that made it.
    delete m_download;
    // The jobs hold `this` to post their results to, so none may outlive it. Results already
    // posted but not yet delivered are dropped with the QObject.
    m_hashing.waitForDone();
}

QString WallpaperStore::cachedListPath() const
{
    // cleanPath() takes off a trailing slash: with "/data/Wallpapers/" dir() would give the folder
    // itself, with "/data/Wallpapers" it gives "/data".
    return QFileInfo(QDir::cleanPath(m_places.folder)).dir().filePath(listName);
}

QString WallpaperStore::shippedListPath() const
{
    return QDir(m_places.shipped).filePath(listName);
}

void WallpaperStore::start(bool firstRun)
{
    if (m_running)
        return;
    m_running = true;
    m_firstRun = firstRun;
    refresh();
}

void WallpaperStore::refresh()
{
    QUrl url = m_services.runner.baseURL();
    // A build that names no web API has only the catalogue it was installed with.
    if (url.host().isEmpty()) {
        plan();
        return;
    }
    // Trailing slashes go so that the join has exactly one: "/v1/" and "/v1" both give
    // "/v1/api/wallpapers", and an empty path gives "/api/wallpapers".
    QString basePath = url.path();
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    url.setPath(basePath + u'/' + listPath);
    QCoro::connect(fetch(m_services.runner, WebRequest{url, "GET", {}, {}, refreshTimeout}), this,
        [this](const std::optional<WebAnswer>& answer) { refreshed(answer); });
}

void WallpaperStore::refreshed(const std::optional<WebAnswer>& answer)
{
    // Stays empty for no answer, another status or data that does not decode. An empty list counts
    // as a failure too, so it cannot wipe the catalogue in use; plan() then goes on with the old
    // entries.
    std::optional<WallpaperList> list;
    if (answer && answer->status == catalogueOkStatus)
        list = WallpaperList::decode(answer->data);
    if (list && !list->wallpapers.empty()) {
        // Kept as the server sent it, for the next launch; this run uses it even when it cannot.
        QDir().mkpath(m_places.folder);
        // The mkpath() above also makes the parent folder, where this file lies. A write that
        // fails leaves the earlier cache as it was.
        QSaveFile cache(cachedListPath());
        if (!cache.open(QIODevice::WriteOnly) || cache.write(answer->data) != answer->data.size() || !cache.commit())
            qCWarning(lcWallpapers, "the wallpaper catalogue could not be kept: %s", qPrintable(cache.errorString()));
        // Entries and papers change together before changed() is sent, so a slot that reads both
        // finds them matching.
        m_entries = combine(std::move(list->wallpapers), m_shipped);
        m_papers = makePapers(m_entries, m_places.folder);
        Q_EMIT changed();
    }
    plan();
}

void WallpaperStore::plan()
{
    // Pointers into `m_entries`, good only within this call; what goes to the worker are Item
    // copies.
    std::vector<const WallpaperList::File*> files;
    for (const Entry& entry : m_entries) {
        for (const char* key : WallpaperList::fileKeys) {
            const auto found = entry.files.find(QString::fromLatin1(key));
            if (found != entry.files.end())
                files.push_back(&found->second);
        }
    }
    // Previews first, but none that came with the program; then the plain pictures, which are
    // set at once, before the day-long ones.
    std::vector<Item> items;
    const QDir shipped(m_places.shipped);
    for (const WallpaperList::File* file : files) {
        if (!file->preview)
            continue;
        Item item = Item::previewOf(*file, *file->preview);
        // Installed previews are HEIC whatever the listed type: a preview listed as "x.jpg" is
        // looked for as "x.heic". Its presence is enough, the content is not compared with the
        // listing.
        const QString shippedName = QFileInfo(item.name).completeBaseName() + u".heic"_s;
        if (m_places.shipped.isEmpty() || !QFileInfo::exists(shipped.filePath(shippedName)))
            items.push_back(std::move(item));
    }
    for (const bool daylong : {false, true}) {
        for (const WallpaperList::File* file : files) {
            if (isDaylongFile(file->name) == daylong)
                items.push_back(Item::of(*file));
        }
    }
    // Benched and oversized items go before the hashing, so they count neither as missing nor in
    // `listed`.
    std::erase_if(items, [this](const Item& item) { return isBenched(item); });
    std::erase_if(items, [this](const Item& item) {
        if (!isTooLarge(item))
            return false;
        qCWarning(lcWallpapers, "%s is listed at %lld bytes, more than %lld; it is not fetched", qPrintable(item.name),
            qlonglong(item.size), qlonglong(m_services.limits.largestFile));
        return true;
    });
    // A name counts once, with the size of its first item: two entries that share a file of 2 MB
    // add 2 MB, not 4.
    std::set<QString> names;
    qint64 listed = 0;
    for (const Item& item : items) {
        if (names.insert(item.name).second)
            listed += item.size;
    }

    // Read here, on the GUI thread; the worker gets its own copy and does not touch the defaults.
    const std::map<QString, QString> stored = StoredChecksums::read(m_services.defaults);
    m_hashing.start([this, items = std::move(items), stored, folder = m_places.folder, listed] {
        FileCheck check = checkFiles(items, stored, folder);
        // Queued to this object's thread, so planned() may change members. A request() can come in
        // between.
        QMetaObject::invokeMethod(
            this, [this, check = std::move(check), listed] { planned(check, listed); }, Qt::QueuedConnection);
    });
}

void WallpaperStore::planned(const FileCheck& check, qint64 listed)
{
    // Kept for the next plan(), which hands these sums to checkFiles() again.
    if (!check.found.empty())
        StoredChecksums::add(m_services.defaults, check.found);
    // The queue is replaced whole. The partition puts the files of a choice made before or during
    // the hashing in front, and being stable it keeps plan()'s order of previews, plain and
    // day-long pictures within both parts.
    m_queue = check.missing;
    std::stable_partition(m_queue.begin(), m_queue.end(), [this](const Item& item) { return isWaitedFor(item.name); });
    std::set<QString> names;
    qint64 missing = 0;
    for (const Item& item : m_queue) {
        if (names.insert(item.name).second)
            missing += item.size;
    }
    // What is listed but not missing already takes space. With 300 MiB listed and 60 missing, 240
    // count as present, which leaves 16 MiB of the default 256 for the queue.
    boundFolder(m_queue, listed - missing);
    m_started = wallSeconds();
    next();
}

void WallpaperStore::next()
{
    // A file stays in the queue while it is fetched and is taken out by name when it has come,
    // since request() may have put others before it meanwhile.
    if (!m_queue.empty()) {
        download(m_queue.front());
        return;
    }
    if (m_files > 0)
        reportBatch();
    waitIdle();
}

void WallpaperStore::download(const Item& item)
{
    m_current = {item.name, 0.0};
    // A file the program was installed with is copied, not fetched: without a reachable server
    // the user still gets every installed wallpaper.
    if (!m_places.shipped.isEmpty() && QFileInfo::exists(QDir(m_places.shipped).filePath(item.name))) {
        // The copy hashes the installed file first, so it runs on the worker. `item` is captured
        // by value: the reference may point into `m_queue`, which can change before the job ends.
        m_hashing.start([this, item, shipped = m_places.shipped, folder = m_places.folder] {
            const bool copied = copyInstalled(item, shipped, folder);
            QMetaObject::invokeMethod(
                this, [this, item, copied] { installedCopied(item, copied); }, Qt::QueuedConnection);
        });
        return;
    }
    fetchFile(item);
}

void WallpaperStore::installedCopied(const Item& item, bool copied)
{
    // A copy ends like a download without a failure, so sums, counts and the waiting choice are
    // handled in one place. A copy that did not work falls back to the network.
    if (copied) {
        downloaded(item, std::nullopt);
        return;
    }
    fetchFile(item);
}

void WallpaperStore::fetchFile(const Item& item)
{
    const Limits& limits = m_services.limits;
    // At 16 KiB/s a file of 1.9 MB needs about 116 s and gets the least deadline of 120 s; one of
    // 32 MiB gets 2048 s.
    const double deadline = std::max(limits.leastDeadline, double(item.size) / limits.slowestRate);
    // The callbacks hold copies of the name and the item, as the queue may be reordered while the
    // transfer runs.
    m_download = new FileDownload(
        m_network, m_services.tls, item, m_places.folder, deadline,
        [this, name = item.name](double fraction) { progress(name, fraction); },
        [this, item](const std::optional<FileDownload::Failure>& failure) { downloaded(item, failure); }, this);
}

void WallpaperStore::downloaded(const Item& item, const std::optional<FileDownload::Failure>& failure)
{
    // Deleted later, not at once: this can run inside the download's own callback, whose captured
    // `item` is still used below.
    if (m_download)
        m_download->deleteLater();
    m_download = nullptr;
    // Cleared before the outcome is handled, so updateFraction() counts a file either as present
    // or as coming.
    m_current.reset();
    if (failure) {
        afterFailure(item, *failure);
        return;
    }
    // Stored under the listed sum, for the next check of the folder to use.
    StoredChecksums::add(m_services.defaults, {{item.name, item.sha256}});
    afterSuccess(item);
}

void WallpaperStore::afterSuccess(const Item& item)
{
    // Takes out each queued item of this name, so a file that several entries share is fetched
    // once.
    std::erase_if(m_queue, [&](const Item& queued) { return queued.name == item.name; });
    ++m_files;
    m_bytes += item.size;
    // The next failure waits 5 s again, whichever file it concerns.
    m_failures = 0;
    m_wrongFiles.erase({item.name, item.size, item.sha256});
    // Before next(): slots called from here may call request(), and next() then starts with the
    // files it put in front.
    fileLanded();
    next();
}

void WallpaperStore::afterFailure(const Item& item, const FileDownload::Failure& failure)
{
    ++m_failures;
    ++m_batchFailures;
    const Listing listing{item.name, item.size, item.sha256};
    // Only wrong content adds a strike; a network failure in between neither adds one nor clears
    // the count. The third strike benches the listing for the rest of this run. The same name with
    // a new size or sum is another listing and is fetched.
    if (failure.wrongFile && ++m_wrongFiles[listing] >= wrongFileStrikes) {
        qCWarning(lcWallpapers, "%s came wrong %d times; it waits for a catalogue that lists it anew",
            qPrintable(item.name), wrongFileStrikes);
        m_wrongFiles.erase(listing);
        m_benched.insert(listing);
        std::erase_if(m_queue, [this](const Item& queued) { return isBenched(queued); });
    } else if ((failure.stalled || !isWaitedFor(item.name)) && m_queue.size() >= 2) {
        // A file nobody waits for goes behind the others, and so does one that comes too slowly
        // for the others to wait for it; one the user waits for is tried again first.
        std::erase_if(m_queue, [&](const Item& queued) { return queued.name == item.name; });
        // `item` is the callback's copy, not an element of the queue, so it outlives the erasure
        // above.
        m_queue.push_back(item);
    }
    // `m_batchFailures` starts again with reportBatch(), while `m_failures` starts again with any
    // success and sets the length of the wait.
    if (m_batchFailures <= reportedFailures) {
        m_services.events.capture(u"wallpaper download failed"_s,
            {{u"file"_s, item.name}, {u"error"_s, failure.description}, {u"code"_s, failure.code},
                {u"attempt"_s, m_failures}});
    }
    waitAfterFailure();
}

void WallpaperStore::progress(const QString& name, double fraction)
{
    // Progress of a file that is no longer the current one is dropped.
    if (!m_current || m_current->first != name)
        return;
    // With 0.30 told last, 0.31 is held back and 0.33 passes. The end, 1, passes however small the
    // step.
    if (fraction < 1 && fraction - m_current->second < progressStep)
        return;
    m_current->second = fraction;
    updateFraction();
}

void WallpaperStore::fileLanded()
{
    ++m_landed;
    Q_EMIT landedChanged(m_landed);
    updateFraction();
    if (m_waiting) {
        const QDir folder(m_places.folder);
        // Looks at the disk rather than counting down: files get their final names only when
        // complete, so existing means ready, in whatever order they came.
        const bool complete = std::all_of(m_waiting->files.begin(), m_waiting->files.end(),
            [&](const auto& file) { return QFileInfo::exists(folder.filePath(file.first)); });
        if (complete)
            completeWaiting();
    }
    // Called for every file that lands, and after a finished choice has been set, so it works on
    // the pictures now in use.
    m_services.setter.repair();
}

void WallpaperStore::completeWaiting()
{
    // A copy, since the next line clears the original. Clearing comes first so that a choice
    // requested by a slot of the signals below is not wiped.
    const Waiting choice = *m_waiting;
    setWaiting(std::nullopt);
    // The screen may have been detached and the paper may have left the catalogue while the files
    // came. The choice is then dropped without went(), but the wait is still reported.
    const bool screenThere = !choice.screen || m_services.setter.hasScreen(*choice.screen);
    const auto paper = std::find_if(
        m_papers.begin(), m_papers.end(), [&](const Paper& candidate) { return candidate.id == choice.paper; });
    if (screenThere && paper != m_papers.end() && m_services.setter.set(*paper, choice.id, choice.how, choice.screen))
        Q_EMIT went(choice.id);
    m_services.events.capture(u"wallpaper download waited"_s,
        {{u"wallpaper"_s, choice.id},
            {u"seconds"_s, qint64(std::floor(wallSeconds() - double(choice.since.toMSecsSinceEpoch()) / 1000.0))}});
}

bool WallpaperStore::request(
    const Paper& paper, const QString& variant, const QString& how, const std::optional<QString>& screen)
{
    // Names once each, as two screens may need the same file.
    std::vector<QString> missing;
    for (const QString& path : m_services.setter.filesNeeded(variant, paper)) {
        const QString name = QFileInfo(path).fileName();
        if (!QFileInfo::exists(path) && std::find(missing.begin(), missing.end(), name) == missing.end())
            missing.push_back(name);
    }
    // An earlier choice is dropped here too; otherwise it would be set later, over the one the
    // caller sets now.
    if (missing.empty()) {
        setWaiting(std::nullopt);
        return false;
    }

    // Each name's size and listing, from the first file of that name in the catalogue.
    std::map<QString, const WallpaperList::File*> listed;
    for (const Entry& entry : m_entries) {
        for (const auto& [key, file] : entry.files)
            listed.try_emplace(file.name, &file);
    }
    Waiting choice{paper.id, variant, how, {}, m_services.clock.wallNow(), screen};
    std::vector<Item> front;
    for (const QString& name : missing) {
        const auto file = listed.find(name);
        // A file the catalogue does not list counts as one byte: it hardly moves the fraction, yet
        // the choice is not complete without it.
        choice.files[name] = file == listed.end() ? 1 : file->second->size;
        const auto queued
            = std::find_if(m_queue.begin(), m_queue.end(), [&](const Item& item) { return item.name == name; });
        // The queued item is preferred. Otherwise the file comes from the catalogue, which brings
        // back one left out for the folder's bound, but not one benched or too large.
        if (queued != m_queue.end())
            front.push_back(*queued);
        else if (file != listed.end() && !isBenched(Item::of(*file->second)) && !isTooLarge(Item::of(*file->second)))
            front.push_back(Item::of(*file->second));
    }
    setWaiting(std::move(choice));
    // Taken out before the insertion, so no name is queued twice. A transfer already running is
    // not stopped; the new front comes after it.
    std::erase_if(m_queue,
        [&](const Item& item) { return std::find(missing.begin(), missing.end(), item.name) != missing.end(); });
    m_queue.insert(m_queue.begin(), front.begin(), front.end());
    // Ends a wait at its next look, within 1 or 5 s. When no wait is running the flag has no work
    // to do, as the queue is already in order, and the next wait clears it.
    m_hurry = true;
    updateFraction();
    return true;
}

void WallpaperStore::updateFraction()
{
    if (!m_waiting)
        return;
    const QDir folder(m_places.folder);
    double total = 0;
    double done = 0;
    for (const auto& [name, size] : m_waiting->files) {
        // Weighted by size: with 3 MB present and half of a 1 MB file come, the fraction is 3.5 /
        // 4 = 0.875.
        total += double(size);
        if (QFileInfo::exists(folder.filePath(name)))
            done += double(size);
        else if (m_current && m_current->first == name)
            done += double(size) * m_current->second;
    }
    // The test of `total` avoids a division by zero when the listed sizes are 0.
    setFraction(total < 1 ? 0 : std::min(done / total, 1.0));
}

void WallpaperStore::reportBatch()
{
    // Megabytes are whole and rounded down: 27,500,000 bytes are reported as 27.
    m_services.events.capture(u"wallpapers downloaded"_s,
        {{u"files"_s, m_files}, {u"megabytes"_s, m_bytes / 1'000'000},
            {u"seconds"_s, qint64(std::floor(wallSeconds() - m_started))}, {u"failures"_s, m_batchFailures},
            {u"first_run"_s, m_firstRun}});
    m_files = 0;
    m_bytes = 0;
    m_batchFailures = 0;
}

void WallpaperStore::waitAfterFailure()
{
    // A request made during the failed transfer has already reordered the queue; left raised, the
    // flag would end this wait at its first look.
    m_hurry = false;
    // The waits are 5, 15, 45, 135 and 405 s, then 600. afterFailure() has counted the failure
    // already, so the exponent starts at 0. The first three waits look every second, the longer
    // ones every 5 s.
    const double wait = std::min(firstWait * std::pow(waitGrowth, m_failures - 1), longestWait);
    const double deadline = m_services.clock.now() + wait;
    lookAgain(
        wait <= shortWait ? shortStep : longStep, [this, deadline] { return m_services.clock.now() < deadline; },
        [this] { next(); });
}

void WallpaperStore::waitIdle()
{
    m_hurry = false;
    // On the wall clock: a machine that slept through the hours looks again when it wakes.
    const double deadline = wallSeconds() + idleSeconds;
    // Haste leads through refresh() and plan() as well, and planned() then puts the files waited
    // for in front.
    lookAgain(
        idleStep, [this, deadline] { return wallSeconds() < deadline; }, [this] { refresh(); });
}

void WallpaperStore::lookAgain(double step, std::function<bool()> waitsOn, std::function<void()> then)
{
    // A chain of short timers instead of one long one, so `m_hurry` is noticed within a step. The
    // first look comes after `step` seconds, so a wait can run over by up to one step. The lambda
    // is mutable so that it can move the two functions on to the next link.
    m_services.clock.after(step, this, [this, step, waitsOn = std::move(waitsOn), then = std::move(then)]() mutable {
        if (waitsOn() && !m_hurry)
            lookAgain(step, std::move(waitsOn), std::move(then));
        else
            then();
    });
}

bool WallpaperStore::isWaitedFor(const QString& name) const
{
    return m_waiting && m_waiting->files.contains(name);
}

bool WallpaperStore::isBenched(const Item& item) const
{
    return m_benched.contains({item.name, item.size, item.sha256});
}

bool WallpaperStore::isTooLarge(const Item& item) const
{
    // A file of exactly the largest size is still fetched.
    return item.size > m_services.limits.largestFile;
}

void WallpaperStore::boundFolder(std::vector<Item>& queue, qint64 present) const
{
    qint64 total = present;
    std::set<QString> counted;
    // Goes in fetching order. A file that does not fit is dropped while a smaller one behind it
    // may still be kept. The total and the names are captured by reference, so they hold even if
    // the algorithm copies the predicate.
    std::erase_if(queue, [&](const Item& item) {
        if (counted.contains(item.name))
            return false;
        // A file a choice waits for comes whatever it takes: the user asked for it.
        if (isWaitedFor(item.name) || total + item.size <= m_services.limits.largestFolder) {
            total += item.size;
            counted.insert(item.name);
            return false;
        }
        qCWarning(lcWallpapers, "%s is not fetched: the Wallpapers folder would hold more than %lld bytes",
            qPrintable(item.name), qlonglong(m_services.limits.largestFolder));
        return true;
    });
}

void WallpaperStore::setWaiting(std::optional<Waiting> waiting)
{
    // Clearing when nothing waits sends no signal; replacing one choice with another does.
    if (!waiting && !m_waiting)
        return;
    m_waiting = std::move(waiting);
    Q_EMIT waitingChanged();
}

void WallpaperStore::setFraction(double fraction)
{
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    Q_EMIT fractionChanged(fraction);
}

double WallpaperStore::wallSeconds() const
{
    return double(m_services.clock.wallNow().toMSecsSinceEpoch()) / 1000.0;
}

} // namespace nivola::wallpapers
