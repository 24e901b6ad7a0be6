/*
 * Reports whether the machine runs on battery, has one, and is in a power-saving profile. Property
 * changes from UPower and the profile services only raise changed(); no value is kept, so a
 * listener has to call the getters, which ask again. The two battery questions fall back to the
 * supply folder when the bus gives no usable answer, while the profile question falls back to
 * false.
 */
#include "platform/linux/system_power_source.h"

#include "platform/layer.h"
#include "platform/linux/dbus_calls.h"
#include "platform/linux/dbus_property.h"
#include "platform/linux/power_profiles.h"
#include "platform/power_supply_folder.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

const QString upowerService = u"org.freedesktop.UPower"_s;
const QString upowerPath = u"/org/freedesktop/UPower"_s;
const QString upowerDevice = u"org.freedesktop.UPower.Device"_s;

// UPower's device types that can power the computer.
constexpr uint deviceTypeBattery = 2;
constexpr uint deviceTypeUps = 3;

} // namespace

SystemPowerSource::SystemPowerSource(QDBusConnection bus, QString supplyFolder, QObject* parent)
    : PowerSource(parent)
    , m_bus(std::move(bus))
    , m_supplyFolder(std::move(supplyFolder))
{
    if (!m_bus.isConnected())
        return;
    m_bus.connect(upowerService, upowerPath, propertiesInterface, u"PropertiesChanged"_s, this,
        SLOT(propertiesChanged(QDBusMessage)));
    for (const power_profiles::Service& profiles : power_profiles::services) {
        m_bus.connect(profiles.name, profiles.path, propertiesInterface, u"PropertiesChanged"_s, this,
            SLOT(propertiesChanged(QDBusMessage)));
    }
}

void SystemPowerSource::propertiesChanged(const QDBusMessage&)
{
    Q_EMIT changed();
}

bool SystemPowerSource::onBattery() const
{
    const auto value = dbus::property(m_bus, upowerService, upowerPath, upowerService, u"OnBattery"_s);
    // A value of another type is treated as no answer and leads to the folder, rather than being
    // converted to a bool.
    if (value && value->typeId() == QMetaType::Bool)
        return value->toBool();
    return PowerSupplyFolder(m_supplyFolder).onBattery();
}

bool SystemPowerSource::hasBattery() const
{
    // Tests whether there was an answer, not what it was: a false from UPower is returned and the
    // folder is not read.
    if (const auto answer = upowerHasBattery())
        return *answer;
    return PowerSupplyFolder(m_supplyFolder).hasBattery();
}

std::optional<bool> SystemPowerSource::upowerHasBattery() const
{
    if (!m_bus.isConnected())
        return std::nullopt;
    const QDBusMessage call
        = QDBusMessage::createMethodCall(upowerService, upowerPath, upowerService, u"EnumerateDevices"_s);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, dbus::replyTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // An empty list is still an answer: the loop finds nothing and the result is false, not
    // nullopt.
    const auto devices = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().constFirst());
    for (const QDBusObjectPath& device : devices) {
        const auto type = dbus::property(m_bus, upowerService, device.path(), upowerDevice, u"Type"_s);
        const auto supplies = dbus::property(m_bus, upowerService, device.path(), upowerDevice, u"PowerSupply"_s);
        // The type alone is not enough: a battery whose PowerSupply is false, such as a wireless
        // mouse's, does not power the computer.
        const bool powers = supplies && supplies->typeId() == QMetaType::Bool && supplies->toBool();
        if (powers && type && (type->toUInt() == deviceTypeBattery || type->toUInt() == deviceTypeUps))
            return true;
    }
    return false;
}

bool SystemPowerSource::lowPowerMode() const
{
    for (const power_profiles::Service& profiles : power_profiles::services) {
        const auto profile
            = dbus::property(m_bus, profiles.name, profiles.path, profiles.interface, power_profiles::activeProfile);
        // The first service with a string answer decides, even when it names another profile;
        // later ones are asked only if this one gives none.
        if (profile && profile->typeId() == QMetaType::QString)
            return profile->toString() == power_profiles::powerSaver;
    }
    return false;
}

PowerSource& PowerSource::system()
{
    // Kept for the whole process: the bus connection must not be torn down after the application.
    static auto* source = new SystemPowerSource(QDBusConnection::systemBus());
    return *source;
}

} // namespace nivola::platform
