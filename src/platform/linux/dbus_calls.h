#pragma once

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <functional>
#include <vector>

class QObject;

namespace nivola {

// Calls `done` with the replies of `calls`, in their order, once every one has answered, failed or
// timed out; never when `context` is destroyed first. Without calls, `done` runs at once.
void whenAllAnswered(
    std::vector<QDBusPendingCall> calls, QObject* context, std::function<void(const std::vector<QDBusMessage>&)> done);

// Calls `done` with the reply of `call` once it has answered, failed or timed out; never when
// `context` is destroyed first.
void whenAnswered(QDBusPendingCall call, QObject* context, std::function<void(const QDBusMessage&)> done);

} // namespace nivola
