#pragma once

namespace nivola {

// Steady frame rates of the weather, per second.
constexpr double kSteadyFrameRate = 60; // what the weather aims at
constexpr double kSmoothFrameRate = 120; // with smooth motion, when power allows
constexpr double kDragFrameRate = 120; // while a window is dragged

// The frame rate for a screen that shows at most `fastest` frames a second (0 when it tells
// none), aiming at `target`: the highest whole fraction of `fastest` that does not exceed the
// target, so frames fall evenly on the screen's refreshes; where that fraction would fall below
// 45, the lower of the target and `fastest`. 60 for a screen that tells no rate.
double frameRateFor(double fastest, double target);

} // namespace nivola
