/*
 * Turns power facts into the weather's particle share and frame rate, from its arguments alone.
 */
#include "weather/power_policy.h"

#include "weather/layer.h"

namespace nivola::weather {

namespace {

// Share of the particles while saving power.
constexpr double savingFactor = 0.5;

} // namespace

PowerChoice choosePower(const PowerFacts& facts)
{
    PowerChoice choice;
    choice.saving = facts.onBattery || facts.lowPowerMode;
    choice.factor = choice.saving ? savingFactor : 1.0;
    // Saving power or a thermal state of serious or above overrules the user's wish for smooth
    // motion.
    choice.fast = facts.smoothMotion && !choice.saving && facts.thermal < ThermalState::serious;
    choice.target = choice.fast ? PowerChoice::smoothTarget : PowerChoice::steadyTarget;
    return choice;
}

} // namespace nivola::weather
