#pragma once

#include "platform/case_names.h"
#include "platform/layer.h"

#include <QObject>

namespace nivola::platform {

// How hot the machine runs, from cool to about to shut down.
enum class ThermalState { nominal, fair, serious, critical };

template <>
struct CaseNames<ThermalState> {
    static constexpr const char* name(ThermalState state)
    {
        switch (state) {
        case ThermalState::nominal:
            return "nominal";
        case ThermalState::fair:
            return "fair";
        case ThermalState::serious:
            return "serious";
        case ThermalState::critical:
            return "critical";
        }
        return nullptr;
    }
};

// The machine's power settings beyond its power source. Lives on the GUI thread.
class PowerState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The user asked the machine to save power (the "power-saver" profile).
    virtual bool lowPowerMode() const = 0;
    // Read when asked, on any thread; nominal where the machine does not tell.
    virtual ThermalState thermalState() const = 0;

    // The machine's power settings, made on first use on the GUI thread.
    static PowerState& system();

Q_SIGNALS:
    void lowPowerModeChanged(bool lowPowerMode);
};

} // namespace nivola::platform
