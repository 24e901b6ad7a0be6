#include "weather/frame_rate.h"

#include "weather/layer.h"

#include <algorithm>
#include <cmath>

namespace nivola::weather {

namespace {

constexpr float unknownRate = 60; // for a screen that reports none
constexpr float slowestEvenRate = 45; // an even share below this stutters more than a plain cap
constexpr float steadyTarget = 60;
constexpr float dragTarget = 120;
constexpr float leastReportedRate = 1; // a new screen reporting less than this has no rate
constexpr double firstStep = 1.0 / 60;
constexpr double longestStep = 0.05;

} // namespace

float frameRateFor(float fastest, float target)
{
    if (!(fastest > 0))
        return unknownRate;
    const float rate = fastest / std::ceil(fastest / target);
    if (!(rate >= slowestEvenRate))
        return std::min(target, fastest);
    return rate;
}

float steadyFrameRate(float fastest)
{
    return fastest < leastReportedRate ? unknownRate : frameRateFor(fastest, steadyTarget);
}

float dragFrameRate(float fastest)
{
    return frameRateFor(fastest, dragTarget);
}

double frameStep(double previous, double target)
{
    return previous > 0 ? std::min(longestStep, target - previous) : firstStep;
}

} // namespace nivola::weather
