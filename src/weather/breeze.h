#pragma once

#include "weather/layer.h"

namespace nivola::weather {

// The light breeze that always blows over the snow besides the chosen wind, as a function of
// the field's clock. Double precision: the clock runs to large values.

// How far the breeze lags the clock, seconds.
inline constexpr double breezeLag = 0.8;

// The breeze's speed at s = clock - breezeLag, points per second.
double breezeSpeed(double s);
// How far the breeze has carried at s = clock - breezeLag: the integral of breezeSpeed.
double breezeShift(double s);

} // namespace nivola::weather
