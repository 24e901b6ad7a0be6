/*
 * Keeps a low-power flag up to date from the profile services and reads the thermal state afresh
 * on request. Each service is subscribed to and then asked for its active profile; both the reply
 * and later changes end in takeProfile, the one place that changes the flag and emits. Until a
 * first reply the flag is false, and it stays so when the bus is not connected.
 */
#include "platform/linux/system_power_state.h"

#include "platform/layer.h"
#include "platform/linux/dbus_calls.h"
#include "platform/linux/power_profiles.h"
#include "platform/linux/thermal.h"

#include <QDBusPendingCall>
#include <QDBusVariant>
#include <algorithm>

namespace nivola::platform {

using namespace Qt::StringLiterals;

SystemPowerState::SystemPowerState(QDBusConnection system, QString thermalFolder, QObject* parent)
    : PowerState(parent)
    , m_system(std::move(system))
    , m_thermalFolder(std::move(thermalFolder))
{
    if (!m_system.isConnected())
        return;
    for (const power_profiles::Service& profiles : power_profiles::services) {
        m_system.connect(profiles.name, profiles.path, propertiesInterface, u"PropertiesChanged"_s, this,
            SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        // Asked after subscribing, so a switch made in between is not lost.
        readProfile(profiles);
    }
}

ThermalState SystemPowerState::thermalState() const
{
    return readThermalState(m_thermalFolder);
}

PowerState& PowerState::system()
{
    // Kept for the whole process: the bus connection must not be torn down after the application.
    static auto* state = new SystemPowerState(QDBusConnection::systemBus());
    return *state;
}

void SystemPowerState::readProfile(const power_profiles::Service& profiles)
{
    const QVariantList arguments{profiles.interface, power_profiles::activeProfile};
    whenAnswered(callLater(m_system, profiles.name, profiles.path, propertiesInterface, u"Get"_s, arguments), this,
        [this](const QDBusMessage& reply) {
            if (answered(reply))
                takeProfile(qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toString());
        });
}

void SystemPowerState::propertiesChanged(
    const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    // The slot receives the interface's name, not the service's, so that name picks the entry;
    // other interfaces are ignored.
    const auto* profiles = std::find_if(power_profiles::services.begin(), power_profiles::services.end(),
        [&](const power_profiles::Service& service) { return service.interface == interface; });
    if (profiles == power_profiles::services.end())
        return;
    // A new value in the signal is used directly; a property merely named as invalidated has to be
    // fetched.
    if (const auto it = changed.find(power_profiles::activeProfile); it != changed.end())
        takeProfile(it->toString());
    else if (invalidated.contains(power_profiles::activeProfile))
        readProfile(*profiles);
}

void SystemPowerState::takeProfile(const QString& profile)
{
    // Any other text counts as not saving, so a switch between two such profiles emits nothing.
    const bool saving = profile == power_profiles::powerSaver;
    if (saving == m_lowPowerMode)
        return;
    m_lowPowerMode = saving;
    Q_EMIT lowPowerModeChanged(saving);
}

} // namespace nivola::platform
