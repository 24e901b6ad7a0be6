#include "platform/single_instance.h"

#include "platform/log.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace nivola {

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

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(runtimeFolder(std::move(folder)))
    , m_lock(m_folder + u"/nivola.lock"_s)
{
    // A lock left by a process that died is taken over at once.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::readLaunch);
}

bool SingleInstance::claim(const QStringList& arguments)
{
    const QString socketPath = m_folder + u"/nivola.socket"_s;
    if (m_lock.tryLock(0)) {
        QLocalServer::removeServer(socketPath);
        if (!m_server.listen(socketPath))
            qCWarning(lcPlatform, "cannot listen for later launches: %s", qPrintable(m_server.errorString()));
        return true;
    }

    const QByteArray message
        = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n';
    for (int attempt = 0; attempt < connectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(attemptWaitMs)) {
            socket.write(message);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return false;
        }
        QThread::msleep(attemptWaitMs);
    }
    qCWarning(lcPlatform, "another instance holds %s but does not answer", qPrintable(m_lock.fileName()));
    return false;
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
                for (const QJsonValue& value : document.array())
                    arguments.append(value.toString());
                Q_EMIT launched(arguments);
            }
        });
    }
}

} // namespace nivola
