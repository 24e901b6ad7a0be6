#pragma once

#include "weather/layer.h"

namespace nivola::weather {

// A rectangle as four single-precision numbers in panel coordinates (y up). The renderer
// uploads lists of them as they are, so the layout is four packed floats.
struct Bounds {
    float minX = 0;
    float minY = 0;
    float maxX = 0;
    float maxY = 0;

    // Minimum edges inside, maximum edges outside.
    constexpr bool contains(float x, float y) const { return minX <= x && x < maxX && minY <= y && y < maxY; }
};

static_assert(sizeof(Bounds) == 16);

} // namespace nivola::weather
