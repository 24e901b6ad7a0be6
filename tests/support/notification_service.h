#pragma once

#include "support/bus_object.h"
#include "support/layer.h"

#include <QDBusConnection>
#include <QString>
#include <mutex>
#include <vector>

namespace nivola::test {

// The desktop's notification service (org.freedesktop.Notifications) on a test bus: it keeps
// every notification it is asked to show.
class NotificationService {
public:
    struct Notification {
        QString application, icon, summary, body;
    };

    // Takes the service's name on `connection`; isRunning() tells whether it got it.
    explicit NotificationService(QDBusConnection connection);
    ~NotificationService();
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    bool isRunning() const { return m_registered; }
    // The notifications shown so far, in their order.
    std::vector<Notification> shown() const;

private:
    QDBusConnection m_connection;
    bool m_registered = false;
    mutable std::mutex m_mutex; // the object's thread adds, the test reads
    std::vector<Notification> m_shown;
    BusObject m_object;
};

} // namespace nivola::test
