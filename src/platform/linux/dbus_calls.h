#pragma once

#include "platform/layer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

class QObject;

namespace nivola::platform {

// The interface every object's properties are read and announced through.
inline const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Calls `method` without waiting; `timeoutMilliseconds` -1 takes the bus's default.
QDBusPendingCall callLater(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
    const QString& method, const QVariantList& arguments = {}, int timeoutMilliseconds = -1);

// Calls `method` and waits at most `timeoutMilliseconds` for its reply, without starting the
// service when it is not running; the reply is an error when the service is missing or late.
QDBusMessage callNow(const QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
    const QString& method, const QVariantList& arguments, int timeoutMilliseconds);

// The call was answered with at least one value.
bool answered(const QDBusMessage& reply);

// Calls `done` with the replies of `calls`, in their order, once every one has answered, failed or
// timed out; never when `context` is destroyed first. Without calls, `done` runs at once.
void whenAllAnswered(
    std::vector<QDBusPendingCall> calls, QObject* context, std::function<void(const std::vector<QDBusMessage>&)> done);

// Calls `done` with the reply of `call` once it has answered, failed or timed out; never when
// `context` is destroyed first.
void whenAnswered(const QDBusPendingCall& call, QObject* context, std::function<void(const QDBusMessage&)> done);

} // namespace nivola::platform
