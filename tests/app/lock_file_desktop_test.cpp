/*
 * Starts the built program as a process of its own and checks what it makes of nivola.lock: an
 * empty leftover is passed over, a lock that is held ends the launch with an error, and one that
 * cannot be used is told in a window. Tests and program meet in the session's real runtime and
 * data folders, so leftovers have to be cleared and two runs at once would disturb each other.
 */
#include "app/layer.h"
#include "build_paths.h"
#include "support/lock_holder.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

QString runtimeFile(const QString& name)
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u'/' + name;
}

// AppDataLocation contains the application's name, so this process must carry the program's names
// to look where the program writes.
QString runningFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/running.json"_s;
}

TEST(LockFile, AnEmptyLockLeftBehindDoesNotKeepTheProgramFromStarting)
{
    // What two launches killed right after starting left behind.
    QFile lock(runtimeFile(u"nivola.lock"_s));
    // Opening for writing creates the file with zero bytes, so it tells nothing of an owner.
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();

    // A run killed earlier in this session leaves its record, which must not pass for this one's.
    QFile::remove(runningFile());
    QProcess nivola;
    nivola.setProcessChannelMode(QProcess::ForwardedChannels);
    nivola.start(builtProgram(), {u"--quiet"_s});
    ASSERT_TRUE(nivola.waitForStarted());
    // The run is recorded once the launch is done.
    ASSERT_TRUE(test::waitUntil([] { return QFile::exists(runningFile()); }, 20000)) << "the program did not start";

    // An unhandled SIGTERM would show as CrashExit. NormalExit with code 0 means the program
    // caught it and shut down in order.
    nivola.terminate(); // SIGTERM
    ASSERT_TRUE(nivola.waitForFinished(20000));
    EXPECT_EQ(nivola.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(nivola.exitCode(), 0);
}

TEST(LockFile, ALaunchThatNeitherStartsNorHandsOverEndsWithAnError)
{
    // An instance that holds the lock but never answers on the socket.
    test::LockHolder holder(runtimeFile(u"nivola.lock"_s));
    // If the lock were not held, the program would simply start and the wait below would run out.
    ASSERT_TRUE(holder.holding());

    QProcess nivola;
    nivola.setProcessChannelMode(QProcess::ForwardedChannels);
    nivola.start(builtProgram(), {u"--quiet"_s});
    ASSERT_TRUE(nivola.waitForFinished(30000));
    EXPECT_EQ(nivola.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(nivola.exitCode(), 0);
}

TEST(LockFile, ALockThatCannotBeUsedIsToldInAWindowTheUserSees)
{
    const QString lock = runtimeFile(u"nivola.lock"_s);
    // mkpath fails where a file stands, and an earlier launch may have left one.
    QFile::remove(lock);
    // A directory in the lock's place cannot be opened as a file.
    ASSERT_TRUE(QDir().mkpath(lock));
    // Runs on a failed ASSERT too, so later launches do not meet the directory. The process is
    // declared after it and is therefore destroyed first.
    const auto removed = qScopeGuard([&] { QDir(lock).removeRecursively(); });

    QProcess nivola;
    nivola.setProcessChannelMode(QProcess::ForwardedChannels);
    nivola.start(builtProgram(), {u"--quiet"_s});
    ASSERT_TRUE(nivola.waitForStarted());
    std::optional<xcb_window_t> notice;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // An early end of the program stops the wait as well, and the assertion below then
            // tells the two apart.
            notice = test::clientNamed(u"Nivola cannot start"_s);
            return notice || nivola.state() == QProcess::NotRunning;
        },
        20000));
    ASSERT_TRUE(notice) << "it ended without a word";
    EXPECT_EQ(nivola.state(), QProcess::Running) << "the notice waits for the user";

    // The key press goes to the window that has the focus.
    ASSERT_TRUE(test::activate(*notice));
    EXPECT_EQ(test::runTool(u"xdotool"_s, {u"key"_s, u"Return"_s}), 0);
    ASSERT_TRUE(nivola.waitForFinished(20000));
    EXPECT_NE(nivola.exitCode(), 0);
}

} // namespace
} // namespace nivola::app
