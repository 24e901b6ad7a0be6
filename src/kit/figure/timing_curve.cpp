#include "kit/figure/timing_curve.h"

#include "kit/layer.h"

#include <algorithm>
#include <cmath>

namespace nivola::kit {

namespace {

constexpr double closeEnough = 1e-7; // of a stretch: far below one frame of any animation
constexpr int newtonSteps = 8;
constexpr int halvings = 40;

// One coordinate of the cubic curve from 0 to 1 with control values `a` and `b`, at `t`.
double bezier(double a, double b, double t)
{
    const double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

double bezierSlope(double a, double b, double t)
{
    const double u = 1 - t;
    return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
}

} // namespace

TimingCurve::TimingCurve(double x1, double y1, double x2, double y2)
    // x stays within 0 to 1 so that the curve goes forward in time.
    : m_x1(std::clamp(x1, 0.0, 1.0))
    , m_y1(y1)
    , m_x2(std::clamp(x2, 0.0, 1.0))
    , m_y2(y2)
{
}

double TimingCurve::progress(double time) const
{
    const double x = std::clamp(time, 0.0, 1.0);
    if (m_x1 == m_y1 && m_x2 == m_y2)
        return x;
    // The curve's parameter at x: Newton's method, and halving where the slope is too flat.
    double t = x;
    for (int i = 0; i < newtonSteps; ++i) {
        const double error = bezier(m_x1, m_x2, t) - x;
        if (std::abs(error) < closeEnough)
            return bezier(m_y1, m_y2, t);
        const double slope = bezierSlope(m_x1, m_x2, t);
        if (std::abs(slope) < closeEnough)
            break;
        t = std::clamp(t - error / slope, 0.0, 1.0);
    }
    double low = 0.0;
    double high = 1.0;
    t = x;
    for (int i = 0; i < halvings; ++i) {
        const double value = bezier(m_x1, m_x2, t);
        if (std::abs(value - x) < closeEnough)
            break;
        (value < x ? low : high) = t;
        t = (low + high) / 2;
    }
    return bezier(m_y1, m_y2, t);
}

} // namespace nivola::kit
