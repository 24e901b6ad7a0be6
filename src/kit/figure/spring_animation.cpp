/*
 * While it plays, a read steps the spring by the clock time gone since the last.
 */
#include "kit/figure/spring_animation.h"

#include "kit/layer.h"

namespace nivola::kit {

SpringAnimation::SpringAnimation(double from, double to, double beginTime, const Physics& physics)
    : m_spring(Spring::physical(physics.mass, physics.stiffness, physics.damping, from))
    , m_beginTime(beginTime)
    , m_settlingDuration(m_spring.settlingTime(physics.initialVelocity))
    , m_steppedTo(beginTime)
{
    m_spring.setTarget(to);
    // From 10 to 30, an initialVelocity of 2 becomes 40 units a second.
    m_spring.setVelocity(physics.initialVelocity * (to - from));
}

std::optional<double> SpringAnimation::value(double now)
{
    if (now < m_beginTime || finished(now))
        return std::nullopt;
    // A repeated or earlier time returns the value already reached.
    if (now > m_steppedTo) {
        m_spring.step(now - m_steppedTo);
        m_steppedTo = now;
    }
    return m_spring.value();
}

} // namespace nivola::kit
