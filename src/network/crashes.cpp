/*
 * Carries what one run left on disk into a single usage event of the next. `start` first takes
 * over the old files and writes this run's record, then installs the handlers; `stop` removes the
 * record again. When an old record was found, a delayed callback on the clock passes copies of it
 * and of the note to the thread pool, where the static `report` builds the event and hands it to
 * the usage events.
 */
#include "network/crashes.h"

#include "core/analytics_events.h"
#include "core/launch_info.h"
#include "network/first_characters.h"
#include "network/layer.h"
#include "platform/bounded_json.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <cmath>

namespace nivola::network {

using namespace Qt::StringLiterals;

namespace {

const QString runningName = u"running.json"_s;
const QString crashName = u"crash.txt"_s;

// A file that is missing, unreadable or damaged counts as no previous run, so nothing is reported
// for it.
std::optional<Crashes::Run> readRun(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll();
    try {
        return parseJson<ParsedJson>(content).get<Crashes::Run>();
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

// The note the crash handlers left, taken away: the next crash must not find it again.
std::optional<QString> takeNote(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString note = QString::fromUtf8(file.readAll());
    file.close();
    file.remove();
    return note;
}

// Written whole or not at all, readable by the user alone.
void writePrivately(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Set while the content is still in the temporary file, so the file appears under its final
    // name with these permissions already on it. If the write fails, `commit` gives up and an
    // older file stays as it was.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(content);
    file.commit();
}

Crashes::Run thisRun()
{
    // The values follow the order of the fields in `Run`. Milliseconds become fractional seconds:
    // 1700000000500 gives 1700000000.5.
    return {sessionID(), double(launchDate().toMSecsSinceEpoch()) / 1000.0, appVersion(), appBuild()};
}

// Whole seconds from `launched` to `now`, truncated toward zero; nothing when a damaged launch
// time puts them beyond a 64-bit integer.
std::optional<qint64> secondsSince(double launched, const QDateTime& now)
{
    // Just below 2^63, about 9.223e18; converting a larger double to a 64-bit integer is
    // undefined. Launched at 100.2 and now at 103.9, the result is 3.
    constexpr double largest = 9.2e18;
    const double seconds = std::trunc(double(now.toMSecsSinceEpoch()) / 1000.0 - launched);
    if (!std::isfinite(seconds) || std::abs(seconds) >= largest)
        return std::nullopt;
    return qint64(seconds);
}

std::optional<QDateTime> moment(double secondsSince1970)
{
    constexpr double largest = 9.2e15; // milliseconds that a date can hold, and then some
    // The product may overflow to infinity, so the check comes after the multiplication. For
    // example, 1.5 seconds become 1500 milliseconds.
    const double milliseconds = secondsSince1970 * 1000.0;
    if (!std::isfinite(milliseconds) || std::abs(milliseconds) >= largest)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(milliseconds), Qt::UTC);
}

} // namespace

Crashes::Crashes(
    QString folder, std::optional<QString> reportsFolder, Clock& clock, UsageEvents& events, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_reportsFolder(std::move(reportsFolder))
    , m_clock(clock)
    , m_events(events)
{
}

Crashes& Crashes::shared()
{
    // Kept for the whole process: the report may come late and the handlers stay installed.
    static auto* crashes
        = new Crashes(programFolder(), crashReportsFolder(), Clock::system(), AnalyticsEvents::shared());
    return *crashes;
}

QString Crashes::programFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString Crashes::runningFile() const
{
    return QDir(m_folder).filePath(runningName);
}

QString Crashes::crashFile() const
{
    return QDir(m_folder).filePath(crashName);
}

void Crashes::start()
{
    // Must come before the handlers: it creates the folder they write into, and it takes the old
    // note away before this run can leave one of its own.
    recordLaunch();
    installHandlers(crashFile());
}

void Crashes::stop()
{
    QFile::remove(runningFile());
}

void Crashes::recordLaunch()
{
    QDir().mkpath(m_folder);
    // Read before `writePrivately` replaces the same file with this run's record.
    const std::optional<Run> previous = readRun(runningFile());
    // Taken even when there is no previous record, so that a leftover note can't be attached to a
    // later run; in that case it is dropped.
    std::optional<QString> note = takeNote(crashFile());
    writePrivately(runningFile(), QByteArray::fromStdString(Json(thisRun()).dump()));
    if (previous)
        scheduleReport(*previous, std::move(note));
}

void Crashes::scheduleReport(Run previous, std::optional<QString> note)
{
    m_clock.after(reportDelay, this, [this, previous = std::move(previous), note = std::move(note)] {
        // The system's report may be large: it is read off the GUI thread.
        const QDateTime now = m_clock.wallNow();
        // The task holds copies and a pointer to the usage events but not `this`, so it touches no
        // member of this object; the usage events must outlive it.
        QThreadPool::globalInstance()->start(
            [previous, note, now, reportsFolder = m_reportsFolder, events = &m_events] {
                const Event event = report(previous, note, now, reportsFolder);
                events->capture(event.name, event.properties);
            });
    });
}

Crashes::Event Crashes::report(const Run& previous, const std::optional<QString>& note, const QDateTime& now,
    const std::optional<QString>& reportsFolder)
{
    QVariantMap properties{
        {u"prior_session"_s, previous.session},
        {u"prior_version"_s, previous.version},
        {u"prior_build"_s, previous.build},
    };
    // Counted from the previous launch to `now`, the moment of reporting, and left out when the
    // stored launch time is out of range.
    if (const std::optional<qint64> seconds = secondsSince(previous.launched, now))
        properties.insert(u"prior_seconds_running"_s, *seconds);
    if (note)
        properties.insert(u"in_process"_s, firstCharacters(*note, longestNote));

    const std::optional<QDateTime> launched = moment(previous.launched);
    // Without a folder or a usable launch time no report is looked for, and the event becomes
    // "quit unexpectedly".
    const std::optional<QVariantMap> crashReport
        = reportsFolder && launched ? readCrashReport(*launched, *reportsFolder) : std::nullopt;
    if (!crashReport)
        return {u"quit unexpectedly"_s, properties};
    properties.insert(*crashReport);
    return {u"crashed"_s, properties};
}

} // namespace nivola::network
