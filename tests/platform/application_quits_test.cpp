/*
 * Checks when the end of a process that showed windows is announced, using real `sleep` processes
 * and a made-up window list. A test starts a process, lists windows under its pid, then ends the
 * process or removes the windows and looks at what was collected in m_told. What is tested is the
 * order of those steps: the end of the process counts, not the loss of its windows.
 */
#include "platform/application_quits.h"
#include "platform/layer.h"

#include "platform/desktop_entries.h"
#include "platform/window_list.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

// The list is replaced before changed() goes out, so a listener that reads windows() from its slot
// already sees the new state.
class ListedWindows final : public WindowList {
public:
    const std::vector<ListedWindow>& windows() const override { return list; }
    void set(std::vector<ListedWindow> windows)
    {
        list = std::move(windows);
        Q_EMIT changed();
    }
    std::vector<ListedWindow> list;
};

ListedWindow windowOf(std::optional<int32_t> pid, uint32_t id = 1, bool own = false)
{
    ListedWindow window;
    window.id = id;
    window.pid = pid;
    window.instanceName = u"sleeper"_s;
    window.className = u"Sleeper"_s;
    window.ownProcess = own;
    return window;
}

// Real processes that show (fake) windows, and the quits told of them; a desktop entry runs the
// program they are.
class ApplicationQuitsTest : public ::testing::Test {
protected:
    // The entry's Exec names the same program the tests start, which is how a quit can be matched
    // to it. The folder is still empty when m_entries is built; the file is written only here.
    void SetUp() override
    {
        QFile entry(m_folder.filePath(u"sleeper.desktop"_s));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Sleeper\nExec=sleep 100\n");
        entry.close();
        QObject::connect(&m_quits, &ApplicationQuits::quit,
            [this](const QuitApplication& application) { m_told.push_back(application); });
    }

    // A program that runs until it is ended.
    int32_t start(QProcess& process)
    {
        process.start(u"sleep"_s, {u"100"_s});
        // A failed start gives 0, which the tests turn down with ASSERT_GT before they list a
        // window under it.
        return process.waitForStarted() ? int32_t(process.processId()) : 0;
    }

    // Nothing more is told for a while.
    bool quiet(std::size_t told)
    {
        // Waits 300 ms for one more than `told` and is content when it does not come, so a passing
        // check takes the full time.
        return !test::waitUntil([&] { return m_told.size() > told; }, 300);
    }

    QTemporaryDir m_folder;
    ListedWindows m_windows;
    DesktopEntries m_entries{{m_folder.path()}};
    // Declared after the windows and entries it refers to, so it is built after them and destroyed
    // before them.
    ApplicationQuits m_quits{m_windows, m_entries};
    std::vector<QuitApplication> m_told;
};

TEST_F(ApplicationQuitsTest, AProcessThatShowedAWindowIsToldOfOnceWhenItEnds)
{
    QProcess sleeper;
    const int32_t pid = start(sleeper);
    ASSERT_GT(pid, 0);
    // Two windows share one pid, yet the process must be told of once.
    m_windows.set({windowOf(pid, 1), windowOf(pid, 2)});
    EXPECT_TRUE(quiet(0));

    // Ended while its windows are still listed: told at once, and not again when they go.
    sleeper.kill();
    ASSERT_TRUE(test::waitUntil([&] { return !m_told.empty(); }));
    const QuitApplication& quit = m_told.front();
    EXPECT_EQ(quit.pid, pid);
    // The canonical path is compared because `sleep` may be a link to another file, and the quit
    // names the program actually running.
    EXPECT_EQ(quit.executable, QFileInfo(QStandardPaths::findExecutable(u"sleep"_s)).canonicalFilePath());
    EXPECT_EQ(quit.className, u"Sleeper"_s);
    EXPECT_EQ(quit.entries, std::vector{QUrl::fromLocalFile(QDir(m_folder.path()).filePath(u"sleeper.desktop"_s))});
    // One window goes, then the other; neither change may repeat the quit.
    m_windows.set({windowOf(pid, 1)});
    m_windows.set({});
    EXPECT_TRUE(quiet(1));
    sleeper.waitForFinished();
}

TEST_F(ApplicationQuitsTest, AProcessWhoseWindowsWentIsToldOfOnlyWhenItEnds)
{
    QProcess sleeper;
    const int32_t pid = start(sleeper);
    ASSERT_GT(pid, 0);
    m_windows.set({windowOf(pid)});
    m_windows.set({});
    EXPECT_TRUE(quiet(0)) << "running on without a window";
    sleeper.kill();
    ASSERT_TRUE(test::waitUntil([&] { return m_told.size() == 1; }));
    EXPECT_EQ(m_told.front().pid, pid);
    sleeper.waitForFinished();
}

TEST_F(ApplicationQuitsTest, WindowsOfThisProgramOrOfNoKnownProcessAreNotWatched)
{
    QProcess sleeper;
    const int32_t pid = start(sleeper);
    ASSERT_GT(pid, 0);
    // The first window has a live pid but is marked as this program's own, and the second has no
    // pid at all. Either reason is enough not to watch.
    m_windows.set({windowOf(pid, 1, true), windowOf(std::nullopt, 2)});
    sleeper.kill();
    sleeper.waitForFinished();
    m_windows.set({});
    EXPECT_TRUE(quiet(0));
}

// A watcher that goes as the program quits, when no event loop runs again, takes what watched
// the processes with it.
TEST_F(ApplicationQuitsTest, AWatcherGoneAtQuitLeavesNothingBehind)
{
    QProcess sleeper;
    const int32_t pid = start(sleeper);
    ASSERT_GT(pid, 0);
    // A second watcher beside the fixture's, so that the test can destroy it at a moment of its
    // choosing.
    auto quits = std::make_unique<ApplicationQuits>(m_windows, m_entries);
    m_windows.set({windowOf(pid)});
    const QList<QSocketNotifier*> notifiers = quits->findChildren<QSocketNotifier*>();
    ASSERT_EQ(notifiers.size(), 1);
    // A QPointer turns null when its object is destroyed. No events run between reset() and the
    // check, so a notifier left to deleteLater() would still be there and fail it.
    const QPointer<QSocketNotifier> notifier = notifiers.front();
    quits.reset();
    EXPECT_TRUE(notifier.isNull());
    sleeper.kill();
    sleeper.waitForFinished();
}

} // namespace
} // namespace nivola::platform
