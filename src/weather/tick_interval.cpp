#include "weather/tick_interval.h"

#include "weather/layer.h"

namespace nivola::weather {

namespace {

constexpr double busyInterval = 1.0 / 60;
constexpr double idleInterval = 0.2;
constexpr double savingInterval = 0.5;
// The tick stays quick this long after the button is let go, and after a window moved.
constexpr double afterRelease = 0.5;
constexpr double afterMove = 1;

} // namespace

double tickInterval(const TickActivity& activity)
{
    if (activity.leftDown || activity.sinceLeftRelease < afterRelease || activity.leaving
        || activity.sinceMoved < afterMove)
        return busyInterval;
    return activity.saving ? savingInterval : idleInterval;
}

} // namespace nivola::weather
