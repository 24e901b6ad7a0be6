#pragma once

#include "weather/layer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::weather {

// The small arithmetic the painters and fields share, as the GPU programs they follow have it.
constexpr float pi = std::numbers::pi_v<float>;
constexpr float twoPi = 2 * pi;

inline float saturate(float x)
{
    return std::clamp(x, 0.0F, 1.0F);
}

inline float smoothstep(float edge0, float edge1, float x)
{
    const float t = saturate((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

inline float fract(float x)
{
    return x - std::floor(x);
}

struct Colour {
    float r, g, b;
};

inline Colour mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

} // namespace nivola::weather
