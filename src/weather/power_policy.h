#pragma once

#include "platform/power_state.h"
#include "weather/layer.h"

namespace nivola::weather {

// What the power policy reads.
struct PowerFacts {
    bool onBattery = false;
    bool lowPowerMode = false;
    ThermalState thermal = ThermalState::nominal;
    bool smoothMotion = false; // the user asked for 120 frames a second
};

// How the weather spends power.
struct PowerChoice {
    // Frames a second aimed at: steadily, and with smooth motion when power allows.
    static constexpr double steadyTarget = 60;
    static constexpr double smoothTarget = 120;

    bool saving = false; // on battery or in low-power mode
    double factor = 1; // of the snow amount
    bool fast = false; // aims at 120 frames a second
    double target = steadyTarget; // frames a second aimed at
};

// Saving power halves the particles and rules out 120 frames a second, as does running hot.
PowerChoice choosePower(const PowerFacts& facts);

} // namespace nivola::weather
