#pragma once

#include "platform/layer.h"

#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <optional>

namespace nivola::platform {

// One running program per user. The first launch holds a lock on a file in the user's runtime
// folder and listens on a local socket beside it; a later launch hands its arguments to it and
// steps aside once it has answered that it took them. The lock is the kernel's (flock), so it
// goes with the process that held it: a lock file left behind, empty, or holding anything at all
// never keeps a launch from starting, and one that cannot even be opened is replaced. An instance
// that does not answer within `answerWait` (its GUI thread busy, or stuck while it ends) is
// reported on stderr, unless it ends meanwhile and the launch takes its place.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    static constexpr int answerWaitMs = 10000; // the program's `answerWait`

    enum class Claim {
        first, // this process is now the one instance
        handedOver, // another instance runs and has taken the arguments
        failed, // neither: the lock is held by a process that does not answer
        lockUnusable, // neither: the lock file cannot be used nor replaced; `problem` says why
    };

    // `folder`: where the lock and the socket live; the user's runtime folder by default.
    // `answerWait`: milliseconds an instance holding the lock has to answer.
    explicit SingleInstance(QString folder = {}, int answerWait = answerWaitMs, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim(const QStringList& arguments);
    // Why the last claim found the lock unusable, in words for the user.
    const QString& problem() const { return m_problem; }

Q_SIGNALS:
    // Another launch was started with `arguments` and has stepped aside.
    void launched(const QStringList& arguments);

private:
    enum class Lock { taken, held, unusable };

    enum class Offer { answered, tookLock, unanswered };

    Lock takeLock();
    // Hands `message` to the instance listening and waits for its answer, for at most
    // m_answerWait, and for at most `connectMs` while none takes the connection; with `lockable`,
    // takes the lock when that instance ends meanwhile.
    Offer offer(const QByteArray& message, int connectMs, bool lockable);
    // The process the lock file names, when it names one.
    std::optional<qint64> lockHolder() const;
    void listen();
    void readLaunch();

    const int m_answerWait; // ms
    QString m_lockPath;
    QString m_socketPath;
    int m_lockFile = -1;
    QString m_problem;
    QLocalServer m_server;
};

} // namespace nivola::platform
