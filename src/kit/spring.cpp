#include "kit/spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola {

namespace {

constexpr double restDistance = 0.001; // closer than this and slower than restSpeed: at rest
constexpr double restSpeed = 0.01;
constexpr double largestStep = 1.0 / 240.0; // keeps the integration stable for short responses

} // namespace

Spring::Spring(double response, double dampingFraction, double value)
    : m_stiffness(std::pow(2.0 * std::numbers::pi / response, 2.0))
    , m_damping(4.0 * std::numbers::pi * dampingFraction / response)
    , m_value(value)
    , m_target(value)
{
}

void Spring::jump(double value)
{
    m_value = value;
    m_target = value;
    m_velocity = 0.0;
}

bool Spring::settled() const
{
    return std::abs(m_value - m_target) < restDistance && std::abs(m_velocity) < restSpeed;
}

void Spring::step(double seconds)
{
    while (seconds > 0.0) {
        const double dt = std::min(seconds, largestStep);
        const double force = -m_stiffness * (m_value - m_target) - m_damping * m_velocity;
        m_velocity += force * dt;
        m_value += m_velocity * dt;
        seconds -= dt;
    }
    if (settled())
        jump(m_target);
}

} // namespace nivola
