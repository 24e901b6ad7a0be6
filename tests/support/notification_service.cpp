/*
 * Answers Notify calls on a bus object by recording their texts, and claims the service name on
 * the same connection. The handler and shown() take the same mutex, and shown() returns a copy, so
 * a caller's list does not change as more arrive.
 */
#include "support/notification_service.h"

#include "support/layer.h"

namespace nivola::test {

using namespace Qt::StringLiterals;

namespace {

const QString service = u"org.freedesktop.Notifications"_s;

} // namespace

NotificationService::NotificationService(QDBusConnection connection)
    : m_connection(std::move(connection))
    , m_object(m_connection, u"/org/freedesktop/Notifications"_s)
{
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout) -> id
    m_object.setMethod(service, u"Notify"_s, [this](const QVariantList& arguments) {
        if (arguments.size() != 8)
            return QVariantList{0U};
        std::scoped_lock lock(m_mutex);
        m_shown.push_back(
            {arguments[0].toString(), arguments[2].toString(), arguments[3].toString(), arguments[4].toString()});
        // The id is the list's new length: 1 for the first notification, 2 for the second.
        return QVariantList{uint(m_shown.size())};
    });
    // Claimed after the handler is set, so whoever sees the name finds Notify answered.
    m_registered = m_connection.registerService(service);
}

NotificationService::~NotificationService()
{
    m_connection.unregisterService(service);
}

std::vector<NotificationService::Notification> NotificationService::shown() const
{
    std::scoped_lock lock(m_mutex);
    return m_shown;
}

} // namespace nivola::test
