#pragma once

#include "weather/layer.h"
#include "weather/weather_screen.h"

#include <QList>
#include <vector>

class QScreen;

namespace nivola::platform {
class CoordinateSpace;
} // namespace nivola::platform

namespace nivola::weather {

// Where `screens` lie in global coordinates, the bar each keeps along its top (what the
// desktop's panels reserve there) and its refresh rate.
std::vector<ScreenSpot> screenSpots(const QList<QScreen*>& screens, const CoordinateSpace& space);

} // namespace nivola::weather
