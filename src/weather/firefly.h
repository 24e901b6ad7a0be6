#pragma once

#include "platform/vec2.h"
#include "weather/layer.h"

namespace nivola::weather {

// One firefly: where it is, what draws it about, and when it blinks.
struct Firefly {
    Vec2 position;
    Vec2 velocity;
    Vec2 home; // the place it wanders around
    Vec2 phase; // two independent wander phases, radians
    Vec2 rate; // their rates, radians per second
    float speed = 0; // wander strength, points per second
    double blinkAt = 0; // field time at which the current blink starts
    double period = 0; // mean time between blinks, seconds
    float lit = 0; // brightness now, 0.12 ... 1
    float hue = 0; // 0 warm yellow ... 1 green; also chooses the way it circles the pointer
    float size = 0; // scale of the glow
    float orbit = 0; // its angle on the ring round a resting pointer, radians
    float orbitRadius = 0; // that ring's radius, points
};

} // namespace nivola::weather
