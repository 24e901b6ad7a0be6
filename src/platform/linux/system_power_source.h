#pragma once

#include "platform/layer.h"
#include "platform/power_source.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <optional>

namespace nivola::platform {

// The power source as UPower reports it on the system bus (OnBattery and its changes, the
// power-supplying devices), read from the kernel's power-supply folder when UPower does not
// answer. Low-power mode is the power-profiles daemon's power-saver profile.
class SystemPowerSource final : public PowerSource {
    Q_OBJECT
public:
    explicit SystemPowerSource(QDBusConnection bus, QString supplyFolder = QStringLiteral("/sys/class/power_supply"),
        QObject* parent = nullptr);

    bool onBattery() const override;
    bool hasBattery() const override;
    bool lowPowerMode() const override;

private Q_SLOTS:
    void propertiesChanged(const QDBusMessage& message);

private:
    std::optional<bool> upowerHasBattery() const;

    QDBusConnection m_bus;
    QString m_supplyFolder;
};

} // namespace nivola::platform
