#pragma once

#include "platform/layer.h"
#include "platform/linux/power_profiles.h"
#include "platform/power_state.h"

#include <QDBusConnection>
#include <QStringList>
#include <QVariantMap>

namespace nivola::platform {

// Low-power mode from power-profiles-daemon (its active profile is "power-saver"), the thermal state from the kernel's
// thermal zones. Without the daemon the machine is not saving power.
class SystemPowerState final : public PowerState {
    Q_OBJECT
public:
    explicit SystemPowerState(QDBusConnection system, QString thermalFolder = QStringLiteral("/sys/class/thermal"),
        QObject* parent = nullptr);

    bool lowPowerMode() const override { return m_lowPowerMode; }
    ThermalState thermalState() const override;

private Q_SLOTS:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void readProfile(const power_profiles::Service& profiles);
    void takeProfile(const QString& profile);

    QDBusConnection m_system;
    QString m_thermalFolder;
    bool m_lowPowerMode = false;
};

} // namespace nivola::platform
