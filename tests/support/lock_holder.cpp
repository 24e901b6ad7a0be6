#include "support/lock_holder.h"

#include "support/layer.h"
#include "support/wait.h"

namespace nivola::test {

LockHolder::LockHolder(const QString& path)
{
    // --no-fork: the process that takes the lock is the one that sleeps, so killing it frees it.
    m_process.start(QStringLiteral("flock"),
        {QStringLiteral("--no-fork"), path, QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("echo holding; exec sleep 600")});
    QByteArray said;
    m_holding = m_process.waitForStarted()
        && waitUntil(
            [&] {
                said += m_process.readAllStandardOutput();
                return said.contains("holding");
            },
            10000);
}

LockHolder::~LockHolder()
{
    kill();
}

void LockHolder::kill()
{
    m_process.kill();
    m_process.waitForFinished();
}

} // namespace nivola::test
