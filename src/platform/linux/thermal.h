#pragma once

#include "platform/layer.h"
#include "platform/power_state.h"

#include <QString>
#include <optional>
#include <vector>

namespace nivola::platform {

// One thermal zone of the kernel (/sys/class/thermal/thermal_zoneN): its temperature and its trip
// points, in degrees Celsius.
struct ThermalZone {
    struct Trip {
        QString type; // "critical", "hot", "passive" (the kernel slows the machine), "active" (fans)
        double celsius = 0;
    };
    double celsius = 0;
    std::vector<Trip> trips;
};

// How hot one zone runs:
//   critical  at its lowest "hot" or "critical" trip point, else at 95 °C
//   serious   at its lowest "passive" trip point, where the kernel starts to slow the machine down,
//             else at 85 °C
//   fair      15 °C below serious
//   nominal   below that
ThermalState thermalStateOf(const ThermalZone& zone);

// The hottest state of the zones under `folder` (the kernel's /sys/class/thermal); nominal where
// there are none. Zones that read a temperature outside -50..200 °C are left out as broken.
ThermalState readThermalState(const QString& folder);

} // namespace nivola::platform
