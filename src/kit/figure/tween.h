#pragma once

#include "kit/figure/timing_curve.h"
#include "kit/layer.h"

namespace nivola::kit {

// One number of a figure moving from `from` to `to` over `duration` seconds of the clock from
// `beginTime`, along `curve`; it holds `to` once done.
struct Tween {
    double from = 0.0;
    double to = 0.0;
    double beginTime = 0.0;
    double duration = 0.0;
    TimingCurve curve;

    double value(double now) const;
    bool finished(double now) const { return now >= beginTime + duration; }
};

} // namespace nivola::kit
