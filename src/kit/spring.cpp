#include "kit/spring.h"

#include "kit/layer.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace nivola::kit {

namespace {

constexpr double restDistance = 0.001; // closer than this and slower than restSpeed: at rest
constexpr double restSpeed = 0.01;
constexpr double settledShare = 0.001; // of the distance moved, for the settling time
constexpr double criticalBand = 1e-9; // damping this close to critical counts as critical
constexpr double longestSettling = 1e6; // seconds; a spring slower than this never settles

// The displacement from the target and the velocity of a weight `seconds` after it was at
// `displacement` with `velocity`, on a spring of `stiffness` with `damping` (both per unit of
// mass): the damped oscillator's exact solution in its three regimes.
struct Motion {
    double displacement = 0;
    double velocity = 0;
};

Motion move(double stiffness, double damping, Motion from, double seconds)
{
    const double half = damping / 2;
    const double spread = half * half - stiffness;
    const double decay = std::exp(-half * seconds);
    const double x = from.displacement;
    const double v = from.velocity;
    if (std::abs(spread) <= criticalBand * stiffness) {
        const double b = v + half * x;
        return {(x + b * seconds) * decay, (v - half * b * seconds) * decay};
    }
    if (spread < 0) {
        const double frequency = std::sqrt(-spread);
        const double c = std::cos(frequency * seconds);
        const double s = std::sin(frequency * seconds);
        return {decay * (x * c + (v + half * x) / frequency * s),
            decay * (v * c - (half * v + stiffness * x) / frequency * s)};
    }
    const double root = std::sqrt(spread);
    const double slow = -half + root;
    const double fast = -half - root;
    const double slowShare = (v - fast * x) / (slow - fast);
    const double fastShare = x - slowShare;
    const double slowDecay = std::exp(slow * seconds);
    const double fastDecay = std::exp(fast * seconds);
    return {slowShare * slowDecay + fastShare * fastDecay, slow * slowShare * slowDecay + fast * fastShare * fastDecay};
}

// The largest distance from the target that a unit displacement, started with `velocity`, can
// still have at `seconds`: falls for good once it has fallen below any share of 1.
double envelope(double stiffness, double damping, double velocity, double seconds)
{
    const double half = damping / 2;
    const double spread = half * half - stiffness;
    const double decay = std::exp(-half * seconds);
    if (std::abs(spread) <= criticalBand * stiffness)
        return (1 + std::abs(velocity + half) * seconds) * decay;
    if (spread < 0)
        return decay * std::hypot(1.0, (velocity + half) / std::sqrt(-spread));
    const double root = std::sqrt(spread);
    const double slow = -half + root;
    const double fast = -half - root;
    const double slowShare = (velocity - fast) / (slow - fast);
    return std::abs(slowShare) * std::exp(slow * seconds) + std::abs(1 - slowShare) * std::exp(fast * seconds);
}

} // namespace

Spring::Spring(double response, double dampingFraction, double value)
    : Spring(Unit{}, std::pow(2.0 * std::numbers::pi / response, 2.0),
        4.0 * std::numbers::pi * dampingFraction / response, value)
{
}

Spring::Spring(Unit, double stiffness, double damping, double value)
    : m_stiffness(stiffness)
    , m_damping(damping)
    , m_value(value)
    , m_target(value)
{
}

Spring Spring::physical(double mass, double stiffness, double damping, double value)
{
    return {Unit{}, stiffness / mass, damping / mass, value};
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
    if (seconds <= 0.0)
        return;
    const Motion now = move(m_stiffness, m_damping, {m_value - m_target, m_velocity}, seconds);
    m_value = m_target + now.displacement;
    m_velocity = now.velocity;
    if (settled())
        jump(m_target);
}

double Spring::settlingTime(double initialVelocity) const
{
    if (m_damping <= 0.0 || m_stiffness <= 0.0)
        return std::numeric_limits<double>::infinity();
    // A unit displacement; moving towards the target lowers it.
    const double velocity = -initialVelocity;
    const auto settledBy
        = [&](double seconds) { return envelope(m_stiffness, m_damping, velocity, seconds) <= settledShare; };
    double late = 1.0;
    while (!settledBy(late)) {
        if (late > longestSettling)
            return std::numeric_limits<double>::infinity();
        late *= 2;
    }
    double early = 0.0;
    constexpr int halvings = 60;
    for (int i = 0; i < halvings; ++i) {
        const double middle = (early + late) / 2;
        (settledBy(middle) ? late : early) = middle;
    }
    return late;
}

} // namespace nivola::kit
