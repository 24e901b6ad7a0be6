#pragma once

#include "platform/layer.h"

#include <QString>

namespace nivola::platform {

// The kernel's view of the power supplies: one folder per supply under
// /sys/class/power_supply, with its "type", "scope", "online" and "status".
class PowerSupplyFolder {
public:
    explicit PowerSupplyFolder(QString folder);

    // A battery of the computer discharges and no mains or USB supply is online.
    bool onBattery() const;
    // The computer has a battery or an uninterruptible power supply; the batteries of devices
    // (mice, headsets: scope "Device") do not count.
    bool hasBattery() const;

private:
    QString m_folder;
};

} // namespace nivola::platform
