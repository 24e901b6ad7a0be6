#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace nivola::test {

// Runs the event loop until `done` holds or `milliseconds` pass; true when it held. For
// waiting on other processes and the X server, never for timing our own code.
template <typename Predicate>
bool waitUntil(Predicate done, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

} // namespace nivola::test
