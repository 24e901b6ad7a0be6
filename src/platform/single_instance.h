#pragma once

#include "platform/layer.h"

#include <QLocalServer>
#include <QObject>
#include <QStringList>

namespace nivola::platform {

// One running program per user. The first launch holds a lock on a file in the user's runtime
// folder and listens on a local socket beside it; a later launch hands its arguments to it and
// steps aside. The lock is the kernel's (flock), so it goes with the process that held it: a lock
// file left behind, empty, or holding anything at all never keeps a launch from starting, and
// one that cannot even be opened is replaced.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        first, // this process is now the one instance
        handedOver, // another instance runs and has been given the arguments
        failed, // neither: the lock is held by a process that does not answer, or cannot be taken
    };

    // `folder`: where the lock and the socket live; the user's runtime folder by default.
    explicit SingleInstance(QString folder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim(const QStringList& arguments);

Q_SIGNALS:
    // Another launch was started with `arguments` and has stepped aside.
    void launched(const QStringList& arguments);

private:
    enum class Lock { taken, held, unusable };

    Lock takeLock();
    bool handOver(const QByteArray& message, int attempts) const;
    void listen();
    void readLaunch();

    QString m_lockPath;
    QString m_socketPath;
    int m_lockFile = -1;
    QLocalServer m_server;
};

} // namespace nivola::platform
