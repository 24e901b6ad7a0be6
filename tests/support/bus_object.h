#pragma once

#include "support/layer.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <mutex>

namespace nivola::test {

// An object of a test service on a bus: it answers org.freedesktop.DBus.Properties for the
// properties it is given, describes them when introspected, and calls the methods it is given,
// so a test can speak a system service's interface (UPower, hostname1, ...) without that
// service. It answers on a thread of its own, so code under test may block the test's thread on
// its calls, as it does with the real services in their own processes.
class BusObject final : public QDBusVirtualObject {
public:
    // Returns the reply's arguments. Runs on the object's thread.
    using Method = std::function<QVariantList(const QVariantList& arguments)>;

    BusObject(QDBusConnection connection, QString path);
    ~BusObject() override;

    // Sets a property; with `announce`, sends PropertiesChanged as the real services do.
    void setProperty(const QString& interface, const QString& name, const QVariant& value, bool announce = false);
    void setMethod(const QString& interface, const QString& name, Method method);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusConnection m_connection;
    QString m_path;
    QThread m_thread;
    mutable std::mutex m_mutex; // guards the properties and methods: the test sets them, m_thread reads them
    std::map<QString, QVariantMap> m_properties; // by interface
    std::map<std::pair<QString, QString>, Method> m_methods;
};

} // namespace nivola::test
