#pragma once

#include <cstdint>
#include <random>

namespace nivola::saverpictures {

// Seeded randomness that gives the same numbers on every machine: the engine's output is fixed
// by the standard, and the conversions to ranges are our own, not the library's distributions.
class Dice {
public:
    explicit Dice(std::uint32_t seed)
        : m_engine(seed)
    {
    }

    // A fraction in [0, 1).
    double unit() { return double(m_engine()) / 4294967296.0; }
    double between(double low, double high) { return low + (high - low) * unit(); }
    int whole(int low, int high) { return low + int(unit() * double(high - low + 1)); }
    bool chance(double p) { return unit() < p; }
    // Roughly bell-shaped around zero, within [-1, 1].
    double bell() { return (unit() + unit() + unit() - 1.5) / 1.5; }

private:
    std::mt19937 m_engine;
};

} // namespace nivola::saverpictures
