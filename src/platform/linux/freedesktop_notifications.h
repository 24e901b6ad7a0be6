#pragma once

#include "platform/desktop_notifications.h"
#include "platform/layer.h"

#include <QDBusConnection>
#include <QObject>

namespace nivola::platform {

// Notifications through the freedesktop.org notification service (org.freedesktop.Notifications)
// on a bus, the session bus for the program.
class FreedesktopNotifications final : public DesktopNotifications {
public:
    explicit FreedesktopNotifications(QDBusConnection bus);

    void notify(const QString& summary, const QString& body) override;

private:
    QDBusConnection m_bus;
    QObject m_replies; // the context the service's answers arrive in
};

} // namespace nivola::platform
