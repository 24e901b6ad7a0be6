#include "core/has_battery.h"

#include "platform/power_source.h"

namespace nivola {

bool hasBattery()
{
    static const bool answer = PowerSource::system().hasBattery();
    return answer;
}

} // namespace nivola
