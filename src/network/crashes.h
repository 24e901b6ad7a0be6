#pragma once

#include "core/json_record.h"
#include "network/layer.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::network {

// The crash and unclean-exit bookkeeping. Each launch leaves "running.json" in the program's
// folder and a clean quit deletes it, so the next launch that finds one knows the run before it
// ended uncleanly and reports that once, 3 s after launch ("crashed" when the system kept a crash
// report of that run, else "quit unexpectedly"). A crash signal or an uncaught exception leaves a
// short note, "crash.txt", which that report carries. Every file error is ignored: it only makes
// the report smaller. GUI thread, but for the report, which is read off it.
class Crashes final : public QObject {
    Q_OBJECT
public:
    static constexpr double reportDelay = 3.0; // seconds after launch
    static constexpr qsizetype longestNote = 6000; // characters of the note that are reported

    // What a run leaves in "running.json".
    struct Run {
        QString session; // its usage-event session
        double launched = 0; // when it started, in seconds since 1970
        QString version;
        QString build;
    };

    // `folder`: where the two files live; `reportsFolder`: where the system keeps its crash
    // reports, none when it keeps none.
    Crashes(QString folder, std::optional<QString> reportsFolder, Clock& clock, UsageEvents& events,
        QObject* parent = nullptr);

    // The program's bookkeeping: the program's folder, the configured crash reports, the system
    // clock and the program's usage events. Made on first use, on the GUI thread.
    static Crashes& shared();
    // The program's folder: ~/.local/share/Nivola (the application's data location).
    static QString programFolder();

    // Called once when launching has finished, before the rest of the launch work: takes over
    // what the previous run left, records this run, installs the crash handlers and schedules
    // the report of an unclean previous exit.
    void start();
    // Called when the program quits cleanly: deletes "running.json".
    void stop();

    // `start` without the crash handlers: reads and deletes the previous run's files, writes
    // this run's "running.json" and schedules the report.
    void recordLaunch();

    QString runningFile() const;
    QString crashFile() const;

    // The event that reports the unclean end of `previous`: its name and properties at `now`,
    // with the system's crash report of that run read from `reportsFolder`.
    struct Event {
        QString name;
        QVariantMap properties;
    };
    static Event report(const Run& previous, const std::optional<QString>& note, const QDateTime& now,
        const std::optional<QString>& reportsFolder);

    // Crash handlers for the whole process, on an alternate signal stack: on a crash signal
    // (SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGTRAP, SIGFPE) "signal <number>" and the backtrace go
    // to `crashFile` before the process dies of the signal; an uncaught exception leaves
    // "exception <type>: <what>" and the backtrace there instead, which the abort that follows
    // keeps. SIGTERM stays a clean quit. Installed once per process.
    static void installHandlers(const QString& crashFile);

    // The system's crash report of this program newer than `after` in `folder`, as flat
    // properties; nothing when there is none that can be read.
    static std::optional<QVariantMap> readCrashReport(const QDateTime& after, const QString& folder);
    // The first 40 frames of `frames`, one line each; `images` names their images.
    static QString framesText(const Json& frames, const Json& images);
    // One frame: "image+0x<offset>" and, when known, " symbol+location".
    static QString frameLine(const Json& frame, const Json& images);

private:
    void scheduleReport(Run previous, std::optional<QString> note);

    const QString m_folder;
    const std::optional<QString> m_reportsFolder;
    Clock& m_clock;
    UsageEvents& m_events;
};

} // namespace nivola::network

namespace nivola::core {

template <>
struct JsonRecord<network::Crashes::Run> {
    static constexpr auto fields = std::tuple{jsonField("session", &network::Crashes::Run::session),
        jsonField("launched", &network::Crashes::Run::launched), jsonField("version", &network::Crashes::Run::version),
        jsonField("build", &network::Crashes::Run::build)};
};

} // namespace nivola::core

namespace nivola::network {

// The folder of the system's crash reports that the environment names (NIVOLA_CRASH_REPORTS);
// none by default, as Linux keeps no such reports of its own.
std::optional<QString> crashReportsFolder();

} // namespace nivola::network
