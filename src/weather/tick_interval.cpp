#include "weather/tick_interval.h"

namespace nivola {

namespace {

constexpr double kBusyInterval = 1.0 / 60;
constexpr double kIdleInterval = 0.2;
constexpr double kSavingInterval = 0.5;
// The tick stays quick this long after the button is let go, and after a window moved.
constexpr double kAfterRelease = 0.5;
constexpr double kAfterMove = 1;

} // namespace

double tickInterval(const TickActivity& activity)
{
    if (activity.leftDown || activity.sinceLeftRelease < kAfterRelease || activity.leaving
        || activity.sinceMoved < kAfterMove)
        return kBusyInterval;
    return activity.saving ? kSavingInterval : kIdleInterval;
}

} // namespace nivola
