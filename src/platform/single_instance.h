#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>

namespace nivola {

// One running program per user. The first launch holds a lock file and listens on a local
// socket in the user's runtime folder; a later launch hands its arguments to it and exits.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // `folder`: where the lock and the socket live; the user's runtime folder by default.
    explicit SingleInstance(QString folder = {}, QObject* parent = nullptr);

    // True when this process is now the one instance. False when another instance runs; it has
    // then been given `arguments`.
    bool claim(const QStringList& arguments);

Q_SIGNALS:
    // Another launch was started with `arguments` and has stepped aside.
    void launched(const QStringList& arguments);

private:
    void readLaunch();

    QString m_folder;
    QLockFile m_lock;
    QLocalServer m_server;
};

} // namespace nivola
