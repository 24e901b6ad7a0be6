#pragma once

#include "weather/layer.h"

namespace nivola::weather {

// The frame rates of one screen's render loop, from the screen's highest rate `fastest`
// (frames a second; 0 or less when the screen reports none).

// The highest rate of the form fastest / k (k a whole number) that does not exceed `target`;
// where that falls below 45, the lower of target and fastest instead; 60 when the screen
// reports no rate.
float frameRateFor(float fastest, float target);

// The rate a new screen draws at while nothing is dragged: a whole share of its refresh, 60 at
// the most (120 Hz gives 60, 144 Hz 48, 75 Hz 60).
float steadyFrameRate(float fastest);

// The rate while a window is dragged: 120 at the most (120 Hz gives 120, 144 Hz 72).
float dragFrameRate(float fastest);

// The simulation step of a frame meant for time `target` after one meant for `previous` (0
// before the first frame): 1/60 s for the first frame, and never more than 0.05 s, so that a
// pause does not make the snow jump.
double frameStep(double previous, double target);

} // namespace nivola::weather
