#pragma once

#include "support/layer.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace nivola::test {

// A private D-Bus message bus (dbus-daemon) for tests of D-Bus code: test services register on
// it and the code under test connects to it, so nothing reaches the machine's own buses.
class PrivateBus {
public:
    // Starts the daemon; isRunning() tells whether it came up.
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }

    // A new connection to the bus: services and the code under test each take their own.
    QDBusConnection connect();

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

} // namespace nivola::test
