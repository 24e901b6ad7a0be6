#pragma once

#include "weather/blow.h"
#include "weather/breeze.h"
#include "weather/layer.h"

namespace nivola::weather {

// The time and the wind of one snow field, which all its parts read: the field's own clock,
// the wind push that has built up in it and the light breeze that always blows besides.
struct SnowClock {
    // `start` is random, so that screens do not move in step.
    explicit SnowClock(double start)
        : now(start)
    {
    }

    // Moves the clock on by `dt` seconds and the wind push with it.
    void step(float dt)
    {
        now += dt;
        blow.step(dt, now);
    }
    // The wind shift (how far breeze and wind have carried) `ahead` seconds from now, with the
    // wind push keeping its speed meanwhile.
    float windShift(float ahead = 0) const
    {
        return float(
            breezeShift(now + double(ahead) - breezeLag) + double(blow.carried) + double(ahead) * double(blow.speed));
    }
    // The wind speed now: the breeze's plus the push's.
    float windSpeed() const { return float(breezeSpeed(now - breezeLag) + double(blow.speed)); }

    double now; // seconds
    Blow blow{1};
};

} // namespace nivola::weather
