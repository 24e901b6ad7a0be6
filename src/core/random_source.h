#pragma once

#include "core/layer.h"

#include <cstdint>
#include <random>

namespace nivola::core {

// Random numbers. The program's source is seeded from the system; tests hand in their own.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // A number drawn uniformly from [low, high].
    virtual double uniform(double low, double high) = 0;

    // The program's source, seeded from the system. GUI thread only.
    static RandomSource& system();
};

// A source that draws the same numbers for the same seed.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed)
        : m_engine(seed)
    {
    }

    double uniform(double low, double high) override;

private:
    std::mt19937_64 m_engine;
};

} // namespace nivola::core
