#include "build_paths.h"
#include "platform/layer.h"
#include "platform/single_instance.h"

#include "support/wait.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

// The program of termination_child.cpp, running in a folder of its own.
class Child {
public:
    explicit Child(const QString& folder, const QString& mode)
        : m_folder(folder)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(terminationChildProgram(), {folder, mode});
    }
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool ready()
    {
        return test::waitUntil(
                   [&] {
                       m_said += m_process.readAllStandardOutput();
                       return m_said.contains("ready") || m_process.state() == QProcess::NotRunning;
                   },
                   30000)
            && m_said.contains("ready");
    }
    void terminate() { ::kill(pid_t(m_process.processId()), SIGTERM); }
    // Ended by itself within `milliseconds`.
    bool ended(int milliseconds) { return m_process.waitForFinished(milliseconds); }
    QProcess& process() { return m_process; }

    // Its quit work ran.
    bool quitWorkRan() const { return QFile::exists(m_folder + u"/quit"_s); }
    // The weather its settings file holds.
    QString savedWeather() const
    {
        QFile file(m_folder + u"/defaults.json"_s);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value(u"weather"_s).toString();
    }

private:
    QString m_folder;
    QProcess m_process;
    QByteArray m_said;
};

TEST(Termination, AProgramTooBusyToQuitIsEndedWithItsSettingsSavedAndALaterLaunchSaysSo)
{
    QTemporaryDir folder;
    Child busy(folder.path(), u"busy"_s);
    ASSERT_TRUE(busy.ready());

    // A launch meanwhile is not silently handed to a program that does not answer (within a
    // second: how long it waits is not what is tried here).
    {
        SingleInstance later(folder.path(), 1000);
        EXPECT_EQ(later.claim({u"nivola"_s}), SingleInstance::Claim::failed);
    }

    busy.terminate();
    // Its GUI thread never comes back: the end comes from elsewhere, a few seconds on.
    ASSERT_TRUE(busy.ended(30000)) << "the signal was ignored";
    EXPECT_EQ(busy.process().exitStatus(), QProcess::CrashExit) << "it ends by the signal";
    EXPECT_EQ(busy.savedWeather(), u"rain"_s) << "the setting it had not saved yet was lost";

    // Gone, it leaves its place to the next launch.
    SingleInstance next(folder.path());
    EXPECT_EQ(next.claim({u"nivola"_s}), SingleInstance::Claim::first);
}

TEST(Termination, AProgramThatAnswersTakesLaterLaunchesAndQuitsCleanlyOnTheSignal)
{
    QTemporaryDir folder;
    Child idle(folder.path(), u"idle"_s);
    ASSERT_TRUE(idle.ready());
    {
        SingleInstance later(folder.path());
        EXPECT_EQ(later.claim({u"nivola"_s}), SingleInstance::Claim::handedOver);
    }

    idle.terminate();
    ASSERT_TRUE(idle.ended(30000));
    EXPECT_EQ(idle.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(idle.process().exitCode(), 0);
    EXPECT_EQ(idle.savedWeather(), u"rain"_s);
    EXPECT_TRUE(idle.quitWorkRan());
}

// A window that refuses Qt's quit (one whose window stands inside another's) does not keep the
// program from its quit: the signal ends it through its quit work, not from the watchdog.
TEST(Termination, AWindowThatRefusesToCloseDoesNotKeepTheProgramFromItsQuit)
{
    QTemporaryDir folder;
    Child refusing(folder.path(), u"refusing"_s);
    ASSERT_TRUE(refusing.ready());
    refusing.terminate();
    ASSERT_TRUE(refusing.ended(30000));
    EXPECT_EQ(refusing.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(refusing.process().exitCode(), 0);
    EXPECT_TRUE(refusing.quitWorkRan()) << "ended without its quit work";
    EXPECT_EQ(refusing.savedWeather(), u"rain"_s);
}

} // namespace
} // namespace nivola::platform
