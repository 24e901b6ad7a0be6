#pragma once

namespace nivola {

// A number that follows its target like a weight on a damped spring: `response` is the period
// of the undamped spring in seconds, `dampingFraction` 1 for no overshoot and less for some.
// Stepped by its owner's animation ticks.
class Spring {
public:
    Spring(double response, double dampingFraction, double value = 0.0);

    double value() const { return m_value; }
    double target() const { return m_target; }
    void setTarget(double target) { m_target = target; }
    // Sets value and target at once, without moving.
    void jump(double value);
    // At rest on its target.
    bool settled() const;
    // Advances by `seconds`.
    void step(double seconds);

private:
    double m_stiffness;
    double m_damping;
    double m_value;
    double m_target;
    double m_velocity = 0.0;
};

} // namespace nivola
