#pragma once

#include "support/layer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace nivola::test {

// Runs the event loop until `done` holds or `milliseconds` pass; true when it held. For
// waiting on other processes and the X server, never for timing our own code. The deadline only
// bounds a wait that fails: it is generous, since a machine running the other tests beside this
// one (and the sanitizers) can take seconds for what takes a frame when it is idle.
template <typename Predicate>
bool waitUntil(Predicate done, int milliseconds = 20000)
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
