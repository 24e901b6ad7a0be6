#include "platform/single_instance.h"

#include "platform/layer.h"
#include "platform/log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

QString runtimeFolder(QString folder)
{
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QDir().mkpath(folder);
    return folder;
}

constexpr int stepMs = 100; // between two looks at the socket and the lock
// How long a launch looks for an instance to answer it beside a lock file it cannot use, which no
// process can hold: only one between its lock and its listen.
constexpr int unlockedConnectMs = 2000;
// What the instance answers a launch it has taken in.
constexpr QByteArrayView answer = "ok\n";
// Opening and locking again after another launch replaced the lock file meanwhile.
constexpr int lockAttempts = 3;

bool sameFile(int descriptor, const QByteArray& path)
{
    struct stat opened { };
    struct stat named { };
    return ::fstat(descriptor, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

} // namespace

SingleInstance::SingleInstance(QString folder, int answerWait, QObject* parent)
    : QObject(parent)
    , m_answerWait(answerWait)
    , m_lockPath(runtimeFolder(std::move(folder)) + u"/nivola.lock"_s)
    , m_socketPath(QFileInfo(m_lockPath).path() + u"/nivola.socket"_s)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::readLaunch);
}

SingleInstance::~SingleInstance()
{
    if (m_lockFile >= 0)
        ::close(m_lockFile);
}

SingleInstance::Claim SingleInstance::claim(const QStringList& arguments)
{
    const QByteArray message
        = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n';
    switch (takeLock()) {
    case Lock::taken:
        listen();
        return Claim::first;
    case Lock::held:
        switch (offer(message, m_answerWait, true)) {
        case Offer::answered:
            return Claim::handedOver;
        case Offer::tookLock:
            return Claim::first;
        case Offer::unanswered:
            break;
        }
        if (const std::optional<qint64> pid = lockHolder()) {
            qCCritical(lcPlatform,
                "Nivola is already running (process %lld) but has not answered within %d seconds: it is busy or "
                "stuck. Not starting another; if it stays unresponsive, end it with: kill %lld",
                *pid, m_answerWait / 1000, *pid);
        } else {
            qCCritical(lcPlatform,
                "Nivola is already running but has not answered within %d seconds: it is busy or stuck. Not "
                "starting another (its lock: %s)",
                m_answerWait / 1000, qPrintable(m_lockPath));
        }
        return Claim::failed;
    case Lock::unusable:
        break;
    }

    // No process holds a lock on a file that cannot be opened: unless an instance answers all the
    // same, the file is in the way and goes.
    const QString problem = qt_error_string(errno);
    if (offer(message, unlockedConnectMs, false) == Offer::answered)
        return Claim::handedOver;
    qCWarning(
        lcPlatform, "the lock file %s cannot be used (%s): replacing it", qPrintable(m_lockPath), qPrintable(problem));
    QFile::remove(m_lockPath);
    if (takeLock() == Lock::taken) {
        listen();
        return Claim::first;
    }
    const QString why = qt_error_string(errno);
    qCCritical(lcPlatform, "cannot take the lock file %s (%s): not starting", qPrintable(m_lockPath), qPrintable(why));
    m_problem = u"Nivola keeps a lock at %1 so that only one Nivola runs at a time, but that lock cannot be used "
                u"(%2) and could not be replaced. Remove it, then start Nivola again."_s.arg(m_lockPath, why);
    return Claim::lockUnusable;
}

SingleInstance::Lock SingleInstance::takeLock()
{
    const QByteArray path = QFile::encodeName(m_lockPath);
    for (int attempt = 0; attempt < lockAttempts; ++attempt) {
        const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor < 0)
            return Lock::unusable;
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(descriptor);
            errno = error;
            return error == EWOULDBLOCK ? Lock::held : Lock::unusable;
        }
        // A launch that replaced an unusable lock file may have put a new one in its place meanwhile:
        // the lock counts only on the file the path names.
        if (sameFile(descriptor, path)) {
            m_lockFile = descriptor;
            // Who holds it, for people looking and for a later launch to name.
            const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
            [[maybe_unused]] const int truncated = ::ftruncate(descriptor, 0);
            [[maybe_unused]] const ssize_t written = ::pwrite(descriptor, pid.constData(), size_t(pid.size()), 0);
            return Lock::taken;
        }
        ::close(descriptor);
    }
    return Lock::unusable;
}

SingleInstance::Offer SingleInstance::offer(const QByteArray& message, int connectMs, bool lockable)
{
    QElapsedTimer waited;
    waited.start();
    // Holds the message once it is sent; the first instance may be between its lock and its
    // listen, or busy.
    std::unique_ptr<QLocalSocket> sent;
    QByteArray heard;
    bool connected = false;
    while (!waited.hasExpired(m_answerWait) && (connected || !waited.hasExpired(connectMs))) {
        if (!sent) {
            auto socket = std::make_unique<QLocalSocket>();
            socket->connectToServer(m_socketPath);
            if (socket->waitForConnected(stepMs)) {
                socket->write(message);
                socket->waitForBytesWritten(stepMs);
                sent = std::move(socket);
                connected = true;
            }
        }
        if (sent) {
            sent->waitForReadyRead(stepMs);
            heard += sent->read(answer.size() - heard.size());
            if (heard == answer)
                return Offer::answered;
            // Gone without a word: it ended, or it was never ours.
            if (sent->state() == QLocalSocket::UnconnectedState || heard.size() >= answer.size()) {
                sent.reset();
                heard.clear();
            }
        }
        if (lockable && takeLock() == Lock::taken) {
            qCInfo(lcPlatform, "the running instance ended meanwhile: this one takes its place");
            listen();
            return Offer::tookLock;
        }
        if (!sent)
            QThread::msleep(stepMs);
    }
    return Offer::unanswered;
}

std::optional<qint64> SingleInstance::lockHolder() const
{
    QFile file(m_lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool number = false;
    const qint64 pid = file.read(32).trimmed().toLongLong(&number);
    if (!number || pid <= 0)
        return std::nullopt;
    return pid;
}

void SingleInstance::listen()
{
    QLocalServer::removeServer(m_socketPath);
    if (!m_server.listen(m_socketPath))
        qCWarning(lcPlatform, "cannot listen for later launches: %s", qPrintable(m_server.errorString()));
}

void SingleInstance::readLaunch()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QJsonDocument document = QJsonDocument::fromJson(socket->readLine());
                // Anything but a list of texts is not a launch of ours.
                if (!document.isArray())
                    continue;
                QStringList arguments;
                for (const QJsonValue value : document.array())
                    arguments.append(value.toString());
                // Taken in: the launch may step aside.
                socket->write(answer.data(), answer.size());
                socket->flush();
                Q_EMIT launched(arguments);
            }
        });
    }
}

} // namespace nivola::platform
