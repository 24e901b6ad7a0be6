#pragma once

#include "platform/layer.h"

#include <QString>
#include <array>

namespace nivola::platform::power_profiles {

// The power-profiles daemon on the system bus, under its current name and its older one.
struct Service {
    QString name, path, interface;
};
inline const std::array services{
    Service{QStringLiteral("org.freedesktop.UPower.PowerProfiles"),
        QStringLiteral("/org/freedesktop/UPower/PowerProfiles"),
        QStringLiteral("org.freedesktop.UPower.PowerProfiles")},
    Service{QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles"),
        QStringLiteral("net.hadess.PowerProfiles")},
};

inline const QString activeProfile = QStringLiteral("ActiveProfile");
// The active profile while the user asks the machine to save power.
inline const QString powerSaver = QStringLiteral("power-saver");

} // namespace nivola::platform::power_profiles
