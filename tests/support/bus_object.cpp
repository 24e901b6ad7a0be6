/*
 * Plays a D-Bus object for tests from two maps, one of property values and one of callbacks. The
 * test fills the maps from its own thread, while incoming calls are looked up and answered on the
 * object's thread, and one mutex guards both maps. The constructor starts that thread before it
 * registers the path, and the destructor undoes this in reverse.
 */
#include "support/bus_object.h"

#include "support/layer.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace nivola::test {

using namespace Qt::StringLiterals;

namespace {

const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;

} // namespace

BusObject::BusObject(QDBusConnection connection, QString path)
    : m_connection(std::move(connection))
    , m_path(std::move(path))
{
    // The object has to live on its thread before it is registered, so that even the first call is
    // handled there.
    m_thread.start();
    moveToThread(&m_thread);
    m_connection.registerVirtualObject(m_path, this, QDBusConnection::SingleNode);
}

BusObject::~BusObject()
{
    // Unregistering first stops new calls from coming in. Waiting then lets a running handler
    // finish before the maps and the mutex go, and a QThread must not be destroyed while it still
    // runs.
    m_connection.unregisterObject(m_path);
    m_thread.quit();
    m_thread.wait();
}

void BusObject::setProperty(const QString& interface, const QString& name, const QVariant& value, bool announce)
{
    {
        std::scoped_lock lock(m_mutex);
        m_properties[interface][name] = value;
    }
    if (!announce)
        return;
    // The value is stored before the signal goes out, so a listener that answers with Get reads
    // the new one. The lock is already released, and the empty last list says that no property was
    // invalidated without its value.
    QDBusMessage signal = QDBusMessage::createSignal(m_path, propertiesInterface, u"PropertiesChanged"_s);
    signal << interface << QVariantMap{{name, value}} << QStringList();
    m_connection.send(signal);
}

void BusObject::setMethod(const QString& interface, const QString& name, Method method)
{
    std::scoped_lock lock(m_mutex);
    // Setting the same interface and name again replaces the earlier callback.
    m_methods[{interface, name}] = std::move(method);
}

QString BusObject::introspect(const QString&) const
{
    // Qt's QDBusInterface finds properties only through the description.
    std::scoped_lock lock(m_mutex);
    QString description;
    for (const auto& [interface, properties] : m_properties) {
        description += u"<interface name=\""_s + interface + u"\">"_s;
        for (auto property = properties.begin(); property != properties.end(); ++property) {
            // The signature is null for a type that Qt's D-Bus layer does not know; such a
            // property is described as a variant, "v".
            const char* signature = QDBusMetaType::typeToSignature(property.value().metaType());
            description += u"<property name=\""_s + property.key() + u"\" type=\""_s
                + QString::fromLatin1(signature ? signature : "v") + u"\" access=\"read\"/>"_s;
        }
        description += u"</interface>"_s;
    }
    return description;
}

bool BusObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    // Qt answers introspection itself, from `introspect`.
    if (message.interface() == u"org.freedesktop.DBus.Introspectable"_s)
        return false;
    // Held until the reply is sent, also while a callback runs. A callback must therefore not call
    // setProperty() or setMethod() on this object, as the mutex is not recursive and the thread
    // would wait for itself.
    std::scoped_lock lock(m_mutex);
    const QVariantList arguments = message.arguments();
    if (message.interface() == propertiesInterface && message.member() == u"Get"_s && arguments.size() == 2) {
        const auto interface = m_properties.find(arguments[0].toString());
        if (interface == m_properties.end() || !interface->second.contains(arguments[1].toString())) {
            connection.send(message.createErrorReply(QDBusError::UnknownProperty, u"no such property"_s));
            return true;
        }
        // Get is defined to return a variant, so the value is wrapped; otherwise the reply would
        // carry its bare type.
        connection.send(
            message.createReply(QVariant::fromValue(QDBusVariant(interface->second[arguments[1].toString()]))));
        return true;
    }
    if (message.interface() == propertiesInterface && message.member() == u"GetAll"_s && arguments.size() == 1) {
        const auto interface = m_properties.find(arguments[0].toString());
        // An interface without properties gets an empty map here, where Get replies with an error.
        connection.send(message.createReply(interface == m_properties.end() ? QVariantMap() : interface->second));
        return true;
    }
    const auto method = m_methods.find({message.interface(), message.member()});
    if (method == m_methods.end()) {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, u"no such method"_s));
        return true;
    }
    // Each element of the returned list becomes one argument of the reply, so an empty list
    // answers with none.
    connection.send(message.createReply(method->second(arguments)));
    return true;
}

} // namespace nivola::test
