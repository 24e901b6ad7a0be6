#pragma once

#include "kit/layer.h"

namespace nivola::kit {

// A number that follows its target like a weight on a damped spring. Made either the interface
// kit's way, by `response` (the period of the undamped spring in seconds) and `dampingFraction`
// (1 for no overshoot and less for some), or the figures' way, by mass, stiffness and damping.
// Stepped by its owner's ticks; each step follows the spring's exact motion, so the path does
// not depend on how the time is cut into steps.
class Spring {
public:
    Spring(double response, double dampingFraction, double value = 0.0);
    // A weight of `mass` on a spring of `stiffness`, slowed by `damping` (force per speed).
    static Spring physical(double mass, double stiffness, double damping, double value = 0.0);

    double value() const { return m_value; }
    double target() const { return m_target; }
    void setTarget(double target) { m_target = target; }
    double velocity() const { return m_velocity; }
    void setVelocity(double velocity) { m_velocity = velocity; }
    // Sets value and target at once, without moving.
    void jump(double value);
    // At rest on its target.
    bool settled() const;
    // Advances by `seconds`.
    void step(double seconds);

    // Seconds a move of any distance, started at `initialVelocity` distances per second towards
    // the target, takes until it stays within a thousandth of that distance of the target:
    // infinite for an undamped spring.
    double settlingTime(double initialVelocity = 0.0) const;

private:
    struct Unit { }; // stiffness and damping already per unit of mass
    Spring(Unit, double stiffness, double damping, double value);

    double m_stiffness; // per unit of mass
    double m_damping; // per unit of mass
    double m_value;
    double m_target;
    double m_velocity = 0.0;
};

} // namespace nivola::kit
