/*
 * Starts the built program as real processes and checks that a second launch leaves at once while
 * the first runs on, and that SIGTERM ends the first in an orderly way. Files in the runtime and
 * data directories tell the test when the first process is ready.
 */
#include "app/layer.h"
#include "build_paths.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <gtest/gtest.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

TEST(Program, RunsOncePerUserAndQuitsCleanlyOnSigterm)
{
    const QString socket = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u"/nivola.socket"_s;
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(builtProgram(), {u"--quiet"_s});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(socket); }, 20000));
    // The run is recorded once the launch is done: from then on it answers a later launch.
    const QString running = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/running.json"_s;
    // The socket appears earlier than this file, so waiting for the socket alone could start the
    // second process too soon.
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(running); }, 30000));

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(builtProgram(), {});
    // The second process has to end by itself; nothing here stops it.
    ASSERT_TRUE(second.waitForFinished(20000)) << "a second launch must step aside";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    // A process killed by the signal's default action would be reported as CrashExit, so this
    // shows that the program handled SIGTERM and left through its normal end.
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

} // namespace
} // namespace nivola::app
