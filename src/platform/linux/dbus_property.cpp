/*
 * Reads one D-Bus property with a blocking Get call, so the calling thread may wait up to
 * `replyTimeoutMs`.
 */
#include "platform/linux/dbus_property.h"

#include "platform/layer.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace nivola::platform::dbus {

using namespace Qt::StringLiterals;

std::optional<QVariant> property(const QDBusConnection& bus, const QString& service, const QString& path,
    const QString& interface, const QString& name)
{
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    call << interface << name;
    const QDBusMessage reply = bus.call(call, QDBus::Block, replyTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariant value = reply.arguments().constFirst();
    // Get returns the value wrapped in a variant; a reply of another type counts as no answer, and
    // only one wrapping is removed.
    if (!value.canConvert<QDBusVariant>())
        return std::nullopt;
    return value.value<QDBusVariant>().variant();
}

} // namespace nivola::platform::dbus
