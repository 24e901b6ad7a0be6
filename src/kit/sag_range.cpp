#include "kit/sag_range.h"

#include "kit/layer.h"

#include <algorithm>
#include <cmath>

namespace nivola::kit {

namespace {

// Only a turning point of the curve this far from flat counts.
constexpr double flatCurve = 0.001;

} // namespace

SagRange sagRange(double dip, double rise)
{
    // The curve's height relative to its left end is rise·t² + 2c(1 − t)t, with c the control
    // point's height; its one turning point is where the derivative 2(a·t + c) vanishes.
    const double c = 0.5 * rise - 2 * dip;
    const double a = rise - 2 * c;
    SagRange range{std::min(0.0, rise), std::max(0.0, rise)};
    if (std::abs(a) > flatCurve) {
        const double t = -c / a;
        if (t > 0 && t < 1) {
            const double turning = rise * t * t + c * 2 * (1 - t) * t;
            range.low = std::min(range.low, turning);
            range.high = std::max(range.high, turning);
        }
    }
    return range;
}

} // namespace nivola::kit
