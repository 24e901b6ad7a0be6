#pragma once

#include "core/random_source.h"
#include "platform/random.h"
#include "support/layer.h"

namespace nivola::test {

// Random numbers that replay the same run for the same seed.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed)
        : m_random(seed)
    {
    }
    double uniform(double low, double high) override { return low + (high - low) * double(m_random.unit()); }

private:
    Random m_random;
};

} // namespace nivola::test
