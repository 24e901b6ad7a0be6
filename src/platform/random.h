#pragma once

#include "platform/layer.h"

#include <cstdint>
#include <random>

namespace nivola::platform {

// A small, fast source of uniform random numbers (PCG-XSH-RR 32) for the particle
// simulations. Each simulation owns one, handed in when it is made: the program seeds it from
// the system, tests seed it with a fixed number to replay a run.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_state(0)
    {
        next();
        m_state += seed;
        next();
    }

    // A generator seeded from the system's entropy source.
    static Random fromSystem()
    {
        std::random_device device;
        return Random((std::uint64_t(device()) << 32) | device());
    }

    // The next 32 random bits.
    std::uint32_t next()
    {
        const std::uint64_t old = m_state;
        m_state = old * 6364136223846793005ULL + increment;
        const auto xorShifted = std::uint32_t(((old >> 18U) ^ old) >> 27U);
        const auto rotation = std::uint32_t(old >> 59U);
        return (xorShifted >> rotation) | (xorShifted << ((32U - rotation) & 31U));
    }

    // Uniform in [0, 1).
    float unit() { return float(next() >> 8U) * 0x1.0p-24F; }

    // Uniform in [low, high).
    float uniform(float low, float high) { return low + (high - low) * unit(); }

    // Uniform whole number in [0, count); 0 when count is 0 or less.
    int below(int count) { return count > 0 ? int((std::uint64_t(next()) * std::uint64_t(count)) >> 32U) : 0; }

private:
    static constexpr std::uint64_t increment = 1442695040888963407ULL;

    std::uint64_t m_state;
};

} // namespace nivola::platform
