#include "weather/breeze.h"

#include "weather/layer.h"

#include <cmath>

namespace nivola::weather {

namespace {

// Three waves of amplitude (points per second), rate (radians per second) and phase.
struct Wave {
    double amplitude;
    double rate;
    double phase;
};
constexpr Wave waves[] = {{10, 0.07, 0}, {6, 0.19, 1.7}, {3, 0.43, 4.1}};

} // namespace

double breezeSpeed(double s)
{
    double sum = 0;
    for (const Wave& wave : waves)
        sum += wave.amplitude * std::sin(wave.rate * s + wave.phase);
    return sum;
}

double breezeShift(double s)
{
    double sum = 0;
    for (const Wave& wave : waves)
        sum -= wave.amplitude / wave.rate * std::cos(wave.rate * s + wave.phase);
    return sum;
}

} // namespace nivola::weather
