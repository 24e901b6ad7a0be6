#pragma once

#include "kit/layer.h"
#include "kit/spring.h"

#include <optional>

namespace nivola::kit {

// One number of a figure springing from `from` to `to`, played on the clock from `beginTime`
// for the spring's settling time, after which the layer shows its own value again. Read once
// per tick with a clock that does not run backwards.
class SpringAnimation {
public:
    struct Physics {
        double mass = 1.0;
        double stiffness = 100.0;
        double damping = 10.0;
        double initialVelocity = 0.0; // distances per second, towards `to`
    };

    SpringAnimation(double from, double to, double beginTime, const Physics& physics);

    double settlingDuration() const { return m_settlingDuration; }
    bool finished(double now) const { return now >= m_beginTime + m_settlingDuration; }
    // The value at the clock's `now`; nothing before it begins or once it has settled.
    std::optional<double> value(double now);

private:
    Spring m_spring;
    double m_beginTime;
    double m_settlingDuration;
    double m_steppedTo; // the clock time the spring has been stepped to
};

} // namespace nivola::kit
