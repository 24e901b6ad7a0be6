#include "platform/layer.h"
#include "platform/single_instance.h"

#include "support/lock_holder.h"
#include "support/wait.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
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
    SingleInstance later(m_folder.path());
    EXPECT_EQ(later.claim({u"nivola"_s, u"--quiet"_s}), SingleInstance::Claim::handedOver);
    ASSERT_TRUE(test::waitUntil([&] { return !launched.isEmpty(); }));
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

TEST(SingleInstance, ALaunchFailsWhenTheInstanceHoldingTheLockDoesNotAnswer)
{
    QTemporaryDir folder;
    test::LockHolder holder(folder.filePath(u"nivola.lock"_s));
    ASSERT_TRUE(holder.holding());

    SingleInstance launch(folder.path());
    EXPECT_EQ(launch.claim({u"nivola"_s}), SingleInstance::Claim::failed);
}

} // namespace
} // namespace nivola::platform
