#pragma once

#include "core/random_source.h"
#include "support/layer.h"

namespace nivola::test {

// Draws at a set fraction of every range: 0 the low end, 1 the high end.
class FixedRandom final : public RandomSource {
public:
    double uniform(double low, double high) override { return low + (high - low) * fraction; }
    double fraction = 0.5;
};

} // namespace nivola::test
