#pragma once

#include "kit/figure/timing_curve.h"
#include "kit/layer.h"

#include <limits>
#include <optional>
#include <vector>

namespace nivola::kit {

// One number of a figure (an opacity, an angle, a scale) moving through `values` over
// `duration` seconds of the clock, read by the owner's tick. Key times are shares of the
// duration, one per value, rising from 0 to 1; without them (or with a list of another length)
// the values are spread evenly. The curves are one per stretch between two values, or one for
// every stretch; without any, every stretch is linear. The track starts at `beginTime`, runs
// `repeatCount` times (`forever` for no end), and `timeOffset` seconds into its cycle, so that it
// plays from there to the end of the cycle and wraps round.
struct KeyframeTrack {
    static constexpr double forever = std::numeric_limits<double>::infinity();

    std::vector<double> values{};
    std::vector<double> keyTimes{};
    std::vector<TimingCurve> curves{};
    double duration = 1.0;
    double repeatCount = 1.0;
    double timeOffset = 0.0;
    double beginTime = 0.0;

    // The value at the clock's `now`; nothing before the track begins or after it has run out,
    // when the layer shows its own value again.
    std::optional<double> value(double now) const;
};

} // namespace nivola::kit
