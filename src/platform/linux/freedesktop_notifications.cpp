/*
 * Sends desktop notifications as D-Bus calls without waiting for the answer. The reply is handled
 * later, with m_replies as its context, and does no more than put an error in the log. session()
 * creates one instance on the session bus at its first call and hands out the same one afterwards.
 */
#include "platform/linux/freedesktop_notifications.h"

#include "platform/layer.h"
#include "platform/linux/dbus_calls.h"
#include "platform/log.h"
#include "platform/program_location.h"

#include <QDBusError>
#include <QVariantMap>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

const QString notificationsService = u"org.freedesktop.Notifications"_s;
const QString notificationsPath = u"/org/freedesktop/Notifications"_s;
constexpr int serverDecidesTimeout = -1;

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

// Returns before the service has answered, so a failure never reaches the caller. The 0 for
// replaces_id asks for a new notification instead of an update.
void FreedesktopNotifications::notify(const QString& summary, const QString& body)
{
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout).
    const QVariantList arguments{
        u"Nivola"_s, 0U, u"nivola"_s, summary, body, QStringList(), QVariantMap(), serverDecidesTimeout};
    whenAnswered(
        callLater(m_bus, notificationsService, notificationsPath, notificationsService, u"Notify"_s, arguments),
        &m_replies, [](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ErrorMessage)
                qCInfo(lcPlatform, "no desktop notification: %s", qPrintable(reply.errorMessage()));
        });
}

DesktopNotifications& DesktopNotifications::session()
{
    // Kept for the whole process: the bus connection must not be torn down after the application.
    static auto* notifications = new FreedesktopNotifications(QDBusConnection::sessionBus());
    return *notifications;
}

} // namespace nivola::platform
