#include "platform/layer.h"
#include "platform/single_instance.h"

#include "support/lock_holder.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <future>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// What a launch can find in place of the lock file of a run that is over.
struct Leftover {
    const char* name;
    std::function<void(const QString& lock)> make;
};

void PrintTo(const Leftover& leftover, std::ostream* out)
{
    *out << leftover.name;
}

// A later launch's claim in `folder`, made on a thread of its own as another process would make
// it, while the caller's event loop runs; `meanwhile` runs once it is under way.
SingleInstance::Claim laterClaim(
    const QString& folder, const QStringList& arguments, const std::function<void()>& meanwhile = {})
{
    std::future<SingleInstance::Claim> claim = std::async(std::launch::async, [&] {
        SingleInstance later(folder);
        return later.claim(arguments);
    });
    if (meanwhile)
        meanwhile();
    test::waitUntil([&] { return claim.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000);
    return claim.get();
}

class LeftoverLockTest : public ::testing::TestWithParam<Leftover> {
protected:
    QTemporaryDir m_folder;
};

TEST_P(LeftoverLockTest, NeverKeepsALaunchFromStartingAndTheNewInstanceGetsLaterLaunches)
{
    GetParam().make(m_folder.filePath(u"nivola.lock"_s));

    SingleInstance first(m_folder.path());
    ASSERT_EQ(first.claim({u"nivola"_s}), SingleInstance::Claim::first);

    QSignalSpy launched(&first, &SingleInstance::launched);
    EXPECT_EQ(laterClaim(m_folder.path(), {u"nivola"_s, u"--quiet"_s}), SingleInstance::Claim::handedOver);
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched.front().front().toStringList(), QStringList({u"nivola"_s, u"--quiet"_s}));
}

INSTANTIATE_TEST_SUITE_P(Leftovers, LeftoverLockTest,
    ::testing::Values(Leftover{"none", [](const QString&) {}},
        // Two launches killed right after starting left a file with nothing in it.
        Leftover{"an empty file", [](const QString& lock) { writeFile(lock, {}); }},
        Leftover{"a file of another kind", [](const QString& lock) { writeFile(lock, "owner: \xff\xfe\n"); }},
        Leftover{"a file nobody may read",
            [](const QString& lock) {
                writeFile(lock, "4242\n");
                QFile::setPermissions(lock, {});
            }},
        Leftover{"a link to nowhere", [](const QString& lock) { QFile::link(lock + u".gone"_s, lock); }},
        Leftover{"the lock of a process that was killed", [](const QString& lock) {
                     test::LockHolder holder(lock);
                     ASSERT_TRUE(holder.holding());
                     holder.kill();
                 }}));

// Milliseconds a launch waits for an instance that never answers: the wait's length is the
// program's choice, not what these tests are about.
constexpr int unansweredWait = 1000;

TEST(SingleInstance, ALockThatIsAFolderRefusesTheLaunchAndSaysWhereForTheUser)
{
    QTemporaryDir folder;
    const QString lock = folder.filePath(u"nivola.lock"_s);
    ASSERT_TRUE(QDir().mkpath(lock + u"/inside"_s));
    SingleInstance launch(folder.path());
    EXPECT_EQ(launch.claim({u"nivola"_s}), SingleInstance::Claim::lockUnusable);
    EXPECT_TRUE(launch.problem().contains(lock)) << launch.problem().toStdString();
    EXPECT_TRUE(QFileInfo(lock).isDir()) << "nothing of the user's is removed";
}

TEST(SingleInstance, ALaunchFailsWhenTheInstanceHoldingTheLockDoesNotAnswer)
{
    QTemporaryDir folder;
    test::LockHolder holder(folder.filePath(u"nivola.lock"_s));
    ASSERT_TRUE(holder.holding());

    SingleInstance launch(folder.path(), unansweredWait);
    EXPECT_EQ(launch.claim({u"nivola"_s}), SingleInstance::Claim::failed);
}

TEST(SingleInstance, ALaunchIsNotHandedToAnInstanceThatTakesItsConnectionButNeverAnswers)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    ASSERT_EQ(first.claim({u"nivola"_s}), SingleInstance::Claim::first);
    // This thread, the first instance's, stays busy while the later launch waits.
    SingleInstance later(folder.path(), unansweredWait);
    EXPECT_EQ(later.claim({u"nivola"_s}), SingleInstance::Claim::failed);
}

TEST(SingleInstance, ALaunchTakesThePlaceOfAnInstanceThatEndsWhileItWaits)
{
    QTemporaryDir folder;
    // An instance that is ending: its lock still held, its socket taking launches it never answers.
    test::LockHolder holder(folder.filePath(u"nivola.lock"_s));
    ASSERT_TRUE(holder.holding());
    QLocalServer ending;
    ASSERT_TRUE(ending.listen(folder.filePath(u"nivola.socket"_s)));
    const auto endOnceAsked = [&] {
        ASSERT_TRUE(test::waitUntil([&] { return ending.hasPendingConnections(); }));
        holder.kill();
        ending.close();
    };
    EXPECT_EQ(laterClaim(folder.path(), {u"nivola"_s}, endOnceAsked), SingleInstance::Claim::first);
}

} // namespace
} // namespace nivola::platform
