/*
 * Runs dbus-daemon as a child process and takes the bus address from the first line it prints; the
 * address stays empty when the start fails. The destructor closes the connections made here before
 * it ends the daemon.
 */
#include "support/private_bus.h"

#include "support/layer.h"

#include <atomic>

namespace nivola::test {

using namespace Qt::StringLiterals;

namespace {

constexpr int startTimeoutMs = 10000;

} // namespace

PrivateBus::PrivateBus()
{
    // --nofork keeps the daemon the direct child of m_daemon, so terminate() and kill() reach it.
    m_daemon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s});
    if (!m_daemon.waitForStarted(startTimeoutMs))
        return;
    while (!m_daemon.canReadLine()) {
        if (!m_daemon.waitForReadyRead(startTimeoutMs))
            return;
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    for (const QString& name : m_connections)
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(startTimeoutMs))
            m_daemon.kill();
        m_daemon.waitForFinished();
    }
}

QDBusConnection PrivateBus::connect()
{
    static std::atomic<int> serial{0};
    // Qt returns the existing connection for a name already in use, so the counter is shared by
    // every PrivateBus in the process.
    const QString name = u"nivola-test-bus-%1"_s.arg(++serial);
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace nivola::test
