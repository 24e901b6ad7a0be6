#pragma once

#include "platform/layer.h"

#include <QDBusConnection>
#include <QString>
#include <QVariant>
#include <optional>

namespace nivola::platform::dbus {

// How long a question to a system service may take before the answer counts as missing.
constexpr int replyTimeoutMs = 1000;

// The value of a D-Bus property (org.freedesktop.DBus.Properties.Get), or nothing when the bus,
// the service or the property is missing or the service does not answer in time.
std::optional<QVariant> property(const QDBusConnection& bus, const QString& service, const QString& path,
    const QString& interface, const QString& name);

} // namespace nivola::platform::dbus
