#include "platform/single_instance.h"

#include "platform/layer.h"
#include "platform/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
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

constexpr int connectAttempts = 20; // the first instance may be between its lock and its listen
constexpr int attemptWaitMs = 100;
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

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent)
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
        if (handOver(message, connectAttempts))
            return Claim::handedOver;
        qCWarning(lcPlatform, "another instance holds the lock on %s but does not answer: not starting",
            qPrintable(m_lockPath));
        return Claim::failed;
    case Lock::unusable:
        break;
    }

    // No process holds a lock on a file that cannot be opened: unless an instance answers all the
    // same, the file is in the way and goes.
    const QString problem = qt_error_string(errno);
    if (handOver(message, connectAttempts))
        return Claim::handedOver;
    qCWarning(
        lcPlatform, "the lock file %s cannot be used (%s): replacing it", qPrintable(m_lockPath), qPrintable(problem));
    QFile::remove(m_lockPath);
    if (takeLock() == Lock::taken) {
        listen();
        return Claim::first;
    }
    qCCritical(lcPlatform, "cannot take the lock file %s (%s): not starting", qPrintable(m_lockPath),
        qPrintable(qt_error_string(errno)));
    return Claim::failed;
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
            // Who holds it, for people looking; nothing reads it.
            const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
            [[maybe_unused]] const int truncated = ::ftruncate(descriptor, 0);
            [[maybe_unused]] const ssize_t written = ::pwrite(descriptor, pid.constData(), size_t(pid.size()), 0);
            return Lock::taken;
        }
        ::close(descriptor);
    }
    return Lock::unusable;
}

bool SingleInstance::handOver(const QByteArray& message, int attempts) const
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(attemptWaitMs)) {
            socket.write(message);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return true;
        }
        QThread::msleep(attemptWaitMs);
    }
    return false;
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
                Q_EMIT launched(arguments);
            }
        });
    }
}

} // namespace nivola::platform
