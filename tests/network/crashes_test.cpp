/*
 * Checks how Crashes tells a clean quit from an unclean end: a running.json left by an earlier run
 * means that run never quit cleanly, and a crash.txt beside it holds the note about its end.
 * Several tests write these files by hand, launch on a clock they step and read the event that
 * comes once the delay is over. The parametrised test gets them from a real child process and then
 * launches in the same folder. One test calls the report builder directly, without files.
 */
#include "build_paths.h"
#include "network/crashes.h"
#include "support/layer.h"

#include "core/launch_info.h"
#include "network/first_characters.h"
#include "network/network_fixtures.h"
#include "support/manual_clock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

// A file that can't be opened gives empty bytes, just as an empty file does, so tests that care
// about existence ask QFile::exists instead.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's permission bits, as stat gives them.
mode_t permissionsOf(const QString& path)
{
    // The mask drops the file type from st_mode. A failed stat gives 0, which can't be mistaken
    // for the 0600 the tests expect.
    struct stat status { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// ASSERT_TRUE leaves just this helper, so the calling test goes on after a failed open. The
// destructor closes the file, so its content is on disk before the launch that reads it.
void write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The bookkeeping of one launch in a folder of the test's own, on a clock the test steps.
class CrashesTest : public ::testing::Test {
protected:
    CrashesTest()
        : m_fixture(m_clock)
    {
    }

    // The returned reference holds until the next call, which replaces the object. Files of a
    // previous run must be in the folder before this, because recordLaunch looks at them and then
    // writes its own.
    Crashes& launch(const std::optional<QString>& reportsFolder = std::nullopt)
    {
        m_crashes = std::make_unique<Crashes>(m_folder.path(), reportsFolder, m_clock, m_fixture.events);
        m_crashes->recordLaunch();
        return *m_crashes;
    }

    QString file(const QString& name) const { return m_folder.filePath(name); }

    // A previous run that started `secondsAgo` before now and never quit cleanly.
    void leaveUncleanRun(double secondsAgo)
    {
        // The launch time is in seconds since 1970, and dividing by 1000.0 keeps the fraction of a
        // second.
        const Crashes::Run run{u"PREVIOUS-SESSION"_s,
            double(m_clock.wallNow().toMSecsSinceEpoch()) / 1000.0 - secondsAgo, u"2.1.0"_s, u"41"_s};
        write(file(u"running.json"_s), QByteArray::fromStdString(Json(run).dump()));
    }

    // The report of the previous run, once the clock has moved on by `seconds`.
    KeptEvents::Event reported(double seconds = Crashes::reportDelay)
    {
        // The manual clock has to move first: the wait runs the event loop in real time and would
        // never bring a delayed report by itself. With no event an empty one is returned, so the
        // caller's expectations fail instead of front() reading an empty list.
        m_clock.advance(seconds);
        EXPECT_TRUE(m_fixture.events.waitFor(1));
        const auto kept = m_fixture.events.events();
        return kept.empty() ? KeptEvents::Event{} : kept.front();
    }

    // The order matters: the fixture is built on the clock, and m_crashes comes last so that it is
    // destroyed before the folder, the events and the clock it was given.
    ManualClock m_clock;
    EventsFixture m_fixture;
    QTemporaryDir m_folder;
    std::unique_ptr<Crashes> m_crashes;
};

TEST_F(CrashesTest, ALaunchAfterACleanQuitReportsNothingAndDropsAnOldNote)
{
    // There is no running.json here, so the note alone must not count as an unclean end.
    write(file(u"crash.txt"_s), "signal 11\n");

    Crashes& crashes = launch();

    EXPECT_FALSE(QFile::exists(crashes.crashFile()));
    EXPECT_EQ(m_clock.pending(), 0) << "no report is scheduled";
    const Json run = Json::parse(contentOf(crashes.runningFile()).toStdString());
    EXPECT_EQ(run,
        (Json{{"session", sessionID().toStdString()}, {"launched", double(launchDate().toMSecsSinceEpoch()) / 1000.0},
            {"version", appVersion().toStdString()}, {"build", appBuild().toStdString()}}));
    EXPECT_EQ(permissionsOf(crashes.runningFile()), 0600u);

    // Stopping removes running.json, and its absence is what the next launch takes for a clean
    // quit.
    crashes.stop();
    EXPECT_FALSE(QFile::exists(crashes.runningFile()));
}

TEST_F(CrashesTest, ALaunchAfterAnUncleanEndReportsItThreeSecondsLaterWithTheNote)
{
    leaveUncleanRun(100.5);
    write(file(u"crash.txt"_s), "signal 4\nframe one\nframe two\n");

    Crashes& crashes = launch();
    // The note is gone from the disk before the report is sent, so its text has to be kept in
    // memory for those three seconds.
    EXPECT_FALSE(QFile::exists(crashes.crashFile()));
    EXPECT_EQ(Json::parse(contentOf(crashes.runningFile()).toStdString())["session"], sessionID().toStdString());
    m_clock.advance(Crashes::reportDelay - 0.1);
    EXPECT_EQ(m_clock.pending(), 1) << "the report waits 3 s";

    // The previous run began 100.5 s before the launch and the report comes 3 s after it. That
    // makes 103.5 s, of which the whole 103 are expected: the fraction is cut off, not rounded.
    const KeptEvents::Event event = reported(0.1);
    EXPECT_EQ(event.name, u"quit unexpectedly"_s);
    EXPECT_EQ(event.properties,
        (QVariantMap{{u"prior_session"_s, u"PREVIOUS-SESSION"_s}, {u"prior_version"_s, u"2.1.0"_s},
            {u"prior_build"_s, u"41"_s}, {u"prior_seconds_running"_s, qint64(103)},
            {u"in_process"_s, u"signal 4\nframe one\nframe two\n"_s}}));
}

TEST_F(CrashesTest, ASystemCrashReportOfThePreviousRunMakesItACrash)
{
    QTemporaryDir reports;
    QFile report(reports.filePath(u"Nivola-2026-12-16.ips"_s));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    // The report is two JSON texts, a header line and then the body that holds the exception's
    // type.
    report.write("{}\n{\"exception\":{\"type\":\"SIGSEGV\"}}");
    // Without the flush the buffered bytes would be written on close, and that would replace the
    // modification time set below with the real time. The time set lies 60 s after the previous
    // run's start on the test's clock.
    report.flush();
    report.setFileTime(m_clock.wallNow(), QFileDevice::FileModificationTime);
    report.close();
    leaveUncleanRun(60);

    launch(reports.path());
    const KeptEvents::Event event = reported();

    EXPECT_EQ(event.name, u"crashed"_s);
    EXPECT_EQ(event.properties.value(u"exception_type"_s), u"SIGSEGV"_s);
    EXPECT_EQ(event.properties.value(u"report"_s), u"Nivola-2026-12-16.ips"_s);
    EXPECT_EQ(event.properties.value(u"prior_session"_s), u"PREVIOUS-SESSION"_s);
    EXPECT_FALSE(event.properties.contains(u"in_process"_s));
}

TEST_F(CrashesTest, AnUnreadableRunningFileCountsAsACleanExitAndIsReplaced)
{
    write(file(u"running.json"_s), "{not json");

    Crashes& crashes = launch();

    EXPECT_EQ(m_clock.pending(), 0);
    EXPECT_EQ(Json::parse(contentOf(crashes.runningFile()).toStdString())["session"], sessionID().toStdString());
}

TEST(CrashesReport, CutsTheNoteAndLeavesOutTheTimeOfADamagedLaunch)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // 1e300 is a finite number, but its distance from now is far beyond what a qint64 of seconds
    // can hold.
    const Crashes::Run damaged{u"S"_s, 1e300, u"1"_s, u"2"_s};
    const Crashes::Event event = Crashes::report(damaged, QString(7000, u'n'), now, std::nullopt);

    EXPECT_EQ(event.name, u"quit unexpectedly"_s);
    EXPECT_FALSE(event.properties.contains(u"prior_seconds_running"_s));
    EXPECT_EQ(event.properties.value(u"in_process"_s).toString(), QString(6000, u'n'));
}

// How the child program ends, and what it must leave behind.
struct Ending {
    const char* how;
    std::optional<int> signal; // the signal it dies of; nothing for a clean quit
    QByteArray firstLine; // of "crash.txt"; empty when there must be none
};

// GoogleTest finds this by argument lookup and prints the name in place of the struct's raw bytes.
void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.how;
}

class CrashChildTest : public CrashesTest, public ::testing::WithParamInterface<Ending> {
protected:
    // Runs the child program in the test's folder until it ends.
    void runChild(const char* how)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The sanitizers' own crash handlers would take the signals the child's must see, and
        // their alternate signal stacks would hide a thread that has none of its own.
        environment.insert(u"ASAN_OPTIONS"_s,
            u"handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_abort=0:handle_sigfpe=0:detect_leaks=0:"
            "use_sigaltstack=0"_s);
        child.setProcessEnvironment(environment);
        // A process of its own can die of a real signal without taking the test program along. Its
        // 60 s limit is real time, since the test's clock doesn't reach it.
        child.start(crashChildProgram(), {m_folder.path(), QString::fromLatin1(how)});
        ASSERT_TRUE(child.waitForFinished(60'000)) << how;
        m_exitStatus = child.exitStatus();
        m_exitCode = child.exitCode();
        m_output = child.readAllStandardError();
    }

    QProcess::ExitStatus m_exitStatus = QProcess::NormalExit;
    int m_exitCode = 0;
    QByteArray m_output;
};

TEST_P(CrashChildTest, LeavesTheCrashNoteThatTheNextLaunchReportsAndRemoves)
{
    const Ending& ending = GetParam();
    runChild(ending.how);

    // "term" belongs here too: that ending must exit with code 0 and leave neither file, just like
    // "quit".
    if (!ending.signal) {
        EXPECT_EQ(m_exitStatus, QProcess::NormalExit) << m_output.data();
        EXPECT_EQ(m_exitCode, 0) << m_output.data();
        EXPECT_FALSE(QFile::exists(file(u"running.json"_s)));
        EXPECT_FALSE(QFile::exists(file(u"crash.txt"_s)));
        launch();
        EXPECT_EQ(m_clock.pending(), 0) << "a clean end is not reported";
        return;
    }

    EXPECT_EQ(m_exitStatus, QProcess::CrashExit) << m_output.data();
    // On Unix, Qt gives the number of the signal as the exit code of a crashed process.
    EXPECT_EQ(m_exitCode, *ending.signal) << m_output.data();
    EXPECT_TRUE(QFile::exists(file(u"running.json"_s)));
    // The note is read before the next launch, which removes the file.
    const QByteArray note = contentOf(file(u"crash.txt"_s));
    // The newline makes the whole line match, so "signal 4" would not pass for "signal 40".
    EXPECT_TRUE(note.startsWith(ending.firstLine + '\n')) << note.data();
    EXPECT_GT(note.count('\n'), 2) << "the backtrace follows: " << note.data();
    EXPECT_EQ(permissionsOf(file(u"crash.txt"_s)), 0600u);

    Crashes& next = launch();
    EXPECT_FALSE(QFile::exists(next.crashFile()));
    const KeptEvents::Event event = reported();
    EXPECT_EQ(event.name, u"quit unexpectedly"_s);
    // A deep backtrace (the overflow's) may run past what is reported.
    EXPECT_EQ(event.properties.value(u"in_process"_s).toString(),
        firstCharacters(QString::fromUtf8(note), Crashes::longestNote));
}

INSTANTIATE_TEST_SUITE_P(Endings, CrashChildTest,
    ::testing::Values(Ending{"segv", SIGSEGV, "signal 11"}, Ending{"ill", SIGILL, "signal 4"},
        Ending{"overflow", SIGSEGV, "signal 11"}, Ending{"thread-overflow", SIGSEGV, "signal 11"},
        Ending{"exception", SIGABRT, "exception std::runtime_error: snow ran out"}, Ending{"quit", std::nullopt, {}},
        Ending{"term", std::nullopt, {}}),
    [](const ::testing::TestParamInfo<Ending>& testCase) {
        // GoogleTest allows no hyphen in a test's name, so "thread-overflow" becomes
        // "thread_overflow".
        std::string name = testCase.param.how;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
} // namespace nivola::test
