#pragma once

#include "kit/layer.h"

namespace nivola::kit {

// The lowest and highest height of a hanging string relative to its left end (the left end at 0,
// the right end at `rise`): low ≤ 0 ≤ high, and high ≥ rise. The string sags `dip` below the
// line between its ends.
struct SagRange {
    double low = 0;
    double high = 0;

    bool operator==(const SagRange&) const = default;
};

SagRange sagRange(double dip, double rise);

} // namespace nivola::kit
