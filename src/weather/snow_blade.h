#pragma once

#include "weather/layer.h"

namespace nivola::weather {

// The snowplough's blade as the snow field sees it.
struct SnowBlade {
    float front = 0; // x of the leading edge, panel coordinates
    float way = 1; // +1 moving right, -1 moving left
    float speed = 0; // points per second
    float leave = 0; // height of snow the blade leaves, points
    bool onDock = false; // clears the Dock instead of the ground
};

} // namespace nivola::weather
