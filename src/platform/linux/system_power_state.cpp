#include "platform/linux/system_power_state.h"

#include "platform/linux/dbus_calls.h"
#include "platform/linux/thermal.h"

#include <QDBusPendingCall>
#include <QDBusVariant>

namespace nivola {

using namespace Qt::StringLiterals;

namespace {

const QString profiles = u"net.hadess.PowerProfiles"_s;
const QString profilesPath = u"/net/hadess/PowerProfiles"_s;
const QString activeProfile = u"ActiveProfile"_s;
const QString powerSaver = u"power-saver"_s;

} // namespace

SystemPowerState::SystemPowerState(QDBusConnection system, QString thermalFolder, QObject* parent)
    : PowerState(parent)
    , m_system(std::move(system))
    , m_thermalFolder(std::move(thermalFolder))
{
    if (!m_system.isConnected())
        return;
    m_system.connect(profiles, profilesPath, propertiesInterface, u"PropertiesChanged"_s, this,
        SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    readProfile();
}

ThermalState SystemPowerState::thermalState() const
{
    return readThermalState(m_thermalFolder);
}

void SystemPowerState::readProfile()
{
    whenAnswered(callLater(m_system, profiles, profilesPath, propertiesInterface, u"Get"_s, {profiles, activeProfile}),
        this, [this](const QDBusMessage& reply) {
            if (answered(reply))
                takeProfile(qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toString());
        });
}

void SystemPowerState::propertiesChanged(
    const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    if (interface != profiles)
        return;
    if (const auto it = changed.find(activeProfile); it != changed.end())
        takeProfile(it->toString());
    else if (invalidated.contains(activeProfile))
        readProfile();
}

void SystemPowerState::takeProfile(const QString& profile)
{
    const bool saving = profile == powerSaver;
    if (saving == m_lowPowerMode)
        return;
    m_lowPowerMode = saving;
    Q_EMIT lowPowerModeChanged(saving);
}

} // namespace nivola
