#include "weather/frame_rate.h"

#include <algorithm>
#include <cmath>

namespace nivola {

namespace {

// Below this an even fraction of the screen's rate looks choppy.
constexpr double kLeastEvenRate = 45;

} // namespace

double frameRateFor(double fastest, double target)
{
    if (!(fastest > 0))
        return kSteadyFrameRate;
    const double rate = fastest / std::ceil(fastest / target);
    if (!(rate >= kLeastEvenRate))
        return std::min(target, fastest);
    return rate;
}

} // namespace nivola
