#pragma once

#include "weather/layer.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace nivola::weather {

// The few functions the weathers' painters call for every pixel, to within a millionth or so:
// far below what an 8-bit pixel shows, at a fraction of the library's cost.

// atan2(y, x) in radians to within 2e-5; 0 where both are 0.
inline float fastAtan2(float y, float x)
{
    constexpr float halfTurn = std::numbers::pi_v<float>;
    const float ax = std::abs(x);
    const float ay = std::abs(y);
    if (ax == 0 && ay == 0)
        return 0;
    // atan of the smaller over the larger, in 0..1.
    const bool steep = ay > ax;
    const float z = steep ? ax / ay : ay / ax;
    const float z2 = z * z;
    float angle = z
        * (0.99997726F
            + z2 * (-0.33262347F + z2 * (0.19354346F + z2 * (-0.11643287F + z2 * (0.05265332F + z2 * -0.01172120F)))));
    if (steep)
        angle = halfTurn / 2 - angle;
    if (x < 0)
        angle = halfTurn - angle;
    return y < 0 ? -angle : angle;
}

// log2(x) for x > 0, to within 1e-6.
inline float fastLog2(float x)
{
    const auto bits = std::bit_cast<std::uint32_t>(x);
    float exponent = float(int(bits >> 23 & 0xff) - 127);
    // The mantissa, taken to 0.71..1.41 so that the series below converges fast.
    float m = std::bit_cast<float>((bits & 0x007fffffU) | 0x3f800000U);
    if (m > std::numbers::sqrt2_v<float>) {
        m *= 0.5F;
        exponent += 1;
    }
    const float t = (m - 1) / (m + 1);
    const float t2 = t * t;
    return exponent + t * (2.88539008F + t2 * (0.96179669F + t2 * (0.57707801F + t2 * 0.41219858F)));
}

// 2 to the power x, to within 2e-6 of it, for x above -126.
inline float fastExp2(float x)
{
    const float whole = std::floor(x);
    const float f = x - whole;
    const float p = 1
        + f
            * (0.69314718F
                + f * (0.24022651F + f * (0.05550411F + f * (0.00961813F + f * (0.00133336F + f * 0.00015404F)))));
    return p * std::bit_cast<float>(std::uint32_t(int(whole) + 127) << 23);
}

// x to the power p for x >= 0 and p > 0.
inline float fastPow(float x, float p)
{
    return x > 0 ? fastExp2(p * fastLog2(x)) : 0.0F;
}

} // namespace nivola::weather
