#pragma once

#include "platform/vec2.h"
#include "weather/layer.h"

namespace nivola::weather {

// Snow thrown into the weather by a desk object (a snowball bursting, a tree felled), queued
// in the feed for the field of one screen.
struct SnowBurst {
    Vec2 point; // panel coordinates of that screen
    float area = 0; // square points
    Vec2 velocity;
};

} // namespace nivola::weather
