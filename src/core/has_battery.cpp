/*
 * Asks the system once and repeats that answer until exit.
 */
#include "core/has_battery.h"

#include "core/layer.h"
#include "platform/power_source.h"

namespace nivola::core {

bool hasBattery()
{
    static const bool answer = PowerSource::system().hasBattery();
    return answer;
}

} // namespace nivola::core
