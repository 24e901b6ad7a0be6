#include "weather/blow.h"

#include "platform/clock.h"
#include "weather/layer.h"

#include <algorithm>
#include <cmath>

namespace nivola::weather {

namespace {

constexpr float gentlePush = 45;
constexpr float strongPush = 120;
constexpr float changingPush = 130;
// How fast `steady` eases towards the target, per second (a time constant of about 1.7 s).
constexpr float easeRate = 0.6F;

// Swings slowly between -1 and 1 with long calm stretches (periods of about 331, 885 and 146 s).
double changingFactor(double t)
{
    const double c = 0.55 * std::sin(0.019 * t) + 0.35 * std::sin(0.0071 * t + 2.1) + 0.25 * std::sin(0.043 * t + 0.7);
    return std::clamp(c, -1.0, 1.0);
}

// Between 0.35 and 1.85; the fourth-power term brings a strong gust about every 52 s.
double gust(double t)
{
    const double surge = std::max(0.0, std::sin(0.12 * t + 0.5));
    return 0.85 + 0.3 * std::sin(0.31 * t) + 0.2 * std::sin(0.83 * t + 1.4) + 0.5 * std::pow(surge, 4);
}

} // namespace

float windPush(Wind wind, double mediaSeconds)
{
    switch (wind) {
    case Wind::none:
        return 0;
    case Wind::gentleLeft:
        return -gentlePush;
    case Wind::strongLeft:
        return -strongPush;
    case Wind::gentleRight:
        return gentlePush;
    case Wind::strongRight:
        return strongPush;
    case Wind::changing:
        return float(changingPush * changingFactor(mediaSeconds));
    }
    return 0;
}

void Blow::step(float dt, double time)
{
    step(dt, time, windPush(currentWind.load(std::memory_order_relaxed), mediaTime()));
}

void Blow::step(float dt, double time, float push)
{
    const float target = push * strength;
    steady += (target - steady) * std::min(1.0F, easeRate * dt);
    speed = float(double(steady) * gust(time));
    carried += speed * dt;
}

} // namespace nivola::weather
