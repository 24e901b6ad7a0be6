#include "weather/power_policy.h"

namespace nivola {

namespace {

// Share of the particles while saving power.
constexpr double kSavingFactor = 0.5;

} // namespace

PowerChoice choosePower(const PowerFacts& facts)
{
    PowerChoice choice;
    choice.saving = facts.onBattery || facts.lowPowerMode;
    choice.factor = choice.saving ? kSavingFactor : 1.0;
    choice.fast = facts.smoothMotion && !choice.saving && facts.thermal < ThermalState::serious;
    choice.target = choice.fast ? PowerChoice::kSmoothTarget : PowerChoice::kSteadyTarget;
    return choice;
}

} // namespace nivola
