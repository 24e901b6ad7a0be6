#pragma once

#include "core/wind.h"
#include "weather/layer.h"

namespace nivola::weather {

// The wind's push in points per second (positive to the right). The changing wind follows
// the media clock, so every screen and every field sees the same gust at the same moment.
float windPush(Wind wind, double mediaSeconds);

// The running wind push inside one particle field. Stepped once a frame on the field's render
// thread, under its screen's loop lock, before the field moves its particles.
struct Blow {
    explicit Blow(float startStrength)
        : strength(startStrength)
    {
    }

    // Advances the push by `dt` seconds at the field's own clock `time`, towards the wind
    // chosen in `currentWind`.
    void step(float dt, double time);
    // The same towards a given push (points per second, before `strength`).
    void step(float dt, double time, float push);

    float strength; // fixed factor on the wind's push
    float steady = 0; // the push eased towards the target, points per second
    float speed = 0; // steady with gusts: the horizontal wind speed now
    float carried = 0; // how far the wind has carried so far, points (the integral of speed)
};

} // namespace nivola::weather
