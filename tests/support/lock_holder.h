#pragma once

#include "support/layer.h"

#include <QProcess>
#include <QString>

namespace nivola::test {

// Another process holding the kernel's lock (flock) on a file, as a running instance of the
// program holds its lock file, until it is killed.
class LockHolder {
public:
    // Starts the process and waits until it holds the lock on `path`; `holding` tells whether it
    // came to.
    explicit LockHolder(const QString& path);
    ~LockHolder();

    bool holding() const { return m_holding; }
    // Kills the process; its lock goes with it.
    void kill();

private:
    QProcess m_process;
    bool m_holding = false;
};

} // namespace nivola::test
