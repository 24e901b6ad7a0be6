#include "weather/frame_rate.h"

#include <algorithm>
#include <cmath>

namespace nivola {

namespace {

constexpr float kUnknownRate = 60; // for a screen that reports none
constexpr float kSlowestEvenRate = 45; // an even share below this stutters more than a plain cap
constexpr float kSteadyTarget = 60;
constexpr float kDragTarget = 120;
constexpr float kLeastReportedRate = 1; // a new screen reporting less than this has no rate
constexpr double kFirstStep = 1.0 / 60;
constexpr double kLongestStep = 0.05;

} // namespace

float frameRateFor(float fastest, float target)
{
    if (!(fastest > 0))
        return kUnknownRate;
    const float rate = fastest / std::ceil(fastest / target);
    if (!(rate >= kSlowestEvenRate))
        return std::min(target, fastest);
    return rate;
}

float steadyFrameRate(float fastest)
{
    return fastest < kLeastReportedRate ? kUnknownRate : frameRateFor(fastest, kSteadyTarget);
}

float dragFrameRate(float fastest)
{
    return frameRateFor(fastest, kDragTarget);
}

double frameStep(double previous, double target)
{
    return previous > 0 ? std::min(kLongestStep, target - previous) : kFirstStep;
}

} // namespace nivola
