#include "app/layer.h"
#include "build_paths.h"
#include "support/wait.h"

#include "app/desk_christmas_news.h"
#include "platform/defaults.h"
#include "platform/x11/connection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

// An X server of the test's own, with a compositor, that the test can kill under the program
// without touching the shared session.
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        // -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
        m_server.start(u"Xvfb"_s,
            {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"+extension"_s, u"GLX"_s,
                u"+extension"_s, u"Composite"_s, u"+extension"_s, u"RANDR"_s, u"+extension"_s, u"RENDER"_s,
                u"-nolisten"_s, u"tcp"_s, u"-noreset"_s});
        if (!m_server.waitForStarted() || !test::waitUntil([&] { return m_server.canReadLine(); }, 10000))
            return;
        m_name = u':' + QString::fromLatin1(m_server.readLine().trimmed());
        m_compositor.setProcessEnvironment(environment());
        m_compositor.start(u"picom"_s, {u"--config"_s, u"/dev/null"_s, u"--backend"_s, u"xrender"_s});
        m_compositor.waitForStarted();
    }

    ~PrivateDisplay()
    {
        for (QProcess* process : {&m_compositor, &m_server}) {
            process->kill();
            process->waitForFinished();
        }
    }

    bool started() const { return !m_name.isEmpty(); }

    // This process's environment with DISPLAY naming this server.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, m_name);
        return environment;
    }

    // Viewable windows of the program that the window manager would leave alone: its weather
    // panels.
    int programPanels() const
    {
        xcb_connection_t* c = xcb_connect(m_name.toLatin1().constData(), nullptr);
        int count = 0;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        x11::Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        const int children = tree ? xcb_query_tree_children_length(tree.get()) : 0;
        for (int i = 0; i < children; ++i) {
            const xcb_window_t window = xcb_query_tree_children(tree.get())[i];
            x11::Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
            x11::Reply<xcb_get_property_reply_t> wmClass(xcb_get_property_reply(
                c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr));
            const QByteArray names = wmClass
                ? QByteArray(static_cast<const char*>(xcb_get_property_value(wmClass.get())),
                    xcb_get_property_value_length(wmClass.get()))
                : QByteArray();
            if (attributes && attributes->override_redirect && attributes->map_state == XCB_MAP_STATE_VIEWABLE
                && names.startsWith("nivola"))
                ++count;
        }
        xcb_disconnect(c);
        return count;
    }

    // Kills the X server, as a crash or a forced logout would end it.
    void kill()
    {
        m_server.kill();
        m_server.waitForFinished();
    }

private:
    QProcess m_server;
    QProcess m_compositor;
    QString m_name;
};

// The moment the X server goes: the run is met at different points of its life, since which
// thread finds the broken connection first is a race.
enum class Moment {
    starting, // the program has recorded its run, its windows may not be there yet
    snowing, // its weather panels are on screen and drawn into
    quitting, // it was asked to quit (SIGTERM) and is tearing down, its render threads still running
};

void PrintTo(Moment moment, std::ostream* out)
{
    switch (moment) {
    case Moment::starting:
        *out << "starting";
        break;
    case Moment::snowing:
        *out << "snowing";
        break;
    case Moment::quitting:
        *out << "quitting";
        break;
    }
}

class DisplayLossTest : public ::testing::TestWithParam<Moment> {
protected:
    void SetUp() override
    {
        Defaults defaults(Defaults::standardPath());
        defaults.setText("weather", u"snow"_s);
        defaults.setBoolean("seenWelcome", true);
        defaults.setBoolean(seenNewsKey(), true); // this version's news answered: no news snowman
        ASSERT_TRUE(defaults.sync());
    }

    static QString programFile(const QString& name)
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(name);
    }
};

TEST_P(DisplayLossTest, TheProgramQuitsCleanlyWhenItsXServerIsKilled)
{
    constexpr int rounds = 4;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        PrivateDisplay display;
        ASSERT_TRUE(display.started()) << "Xvfb did not start";
        QProcess nivola;
        nivola.setProcessEnvironment(display.environment());
        nivola.setProcessChannelMode(QProcess::ForwardedChannels);
        nivola.start(builtProgram(), {u"--quiet"_s});
        ASSERT_TRUE(nivola.waitForStarted());

        ASSERT_TRUE(test::waitUntil([] { return QFile::exists(programFile(u"running.json"_s)); }, 30000));
        if (GetParam() != Moment::starting) {
            ASSERT_TRUE(test::waitUntil([&] { return display.programPanels() > 0; }, 30000));
            // Later in each round, so the render threads are met in other phases of their frames.
            QThread::msleep(unsigned(200 * round));
        }
        if (GetParam() == Moment::quitting) {
            ::kill(pid_t(nivola.processId()), SIGTERM);
            // As a session ends: the server goes while the program still tears down.
            QThread::msleep(unsigned(15 * round));
        }
        display.kill();

        ASSERT_TRUE(nivola.waitForFinished(30000)) << "the program did not end";
        EXPECT_EQ(nivola.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(nivola.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(programFile(u"running.json"_s))) << "the next launch would report a crash";
        EXPECT_FALSE(QFile::exists(programFile(u"crash.txt"_s)));
        QFile::remove(programFile(u"crash.txt"_s));
        QFile::remove(programFile(u"running.json"_s));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, DisplayLossTest, ::testing::Values(Moment::starting, Moment::snowing, Moment::quitting));

} // namespace
} // namespace nivola::app
