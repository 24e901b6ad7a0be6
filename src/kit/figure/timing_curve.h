#pragma once

#include "kit/layer.h"

namespace nivola::kit {

// How an animation moves through one stretch of its time: a cubic curve from (0, 0) to (1, 1)
// through two control points, mapping the share of the time gone to the share of the way gone.
class TimingCurve {
public:
    // The straight curve: as much of the way as of the time.
    TimingCurve() = default;
    TimingCurve(double x1, double y1, double x2, double y2);

    static TimingCurve linear() { return {}; }
    static TimingCurve easeIn() { return {0.42, 0.0, 1.0, 1.0}; }
    static TimingCurve easeOut() { return {0.0, 0.0, 0.58, 1.0}; }
    static TimingCurve easeInEaseOut() { return {0.42, 0.0, 0.58, 1.0}; }

    // The share of the way at `time` (a share of the stretch, limited to 0 to 1).
    double progress(double time) const;

private:
    double m_x1 = 0.0;
    double m_y1 = 0.0;
    double m_x2 = 1.0;
    double m_y2 = 1.0;
};

} // namespace nivola::kit
