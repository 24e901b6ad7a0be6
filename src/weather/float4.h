#pragma once

#include "weather/layer.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace nivola::weather {

// Four floats worked on at once, one per lane (the two by two pixels a GPU shades together), as
// the compiler's vector types do; and the few functions the painters need of them.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

namespace float4 {

// `mask`'s lanes (all bits set where true, as comparisons give) of `a`, the others of `b`.
inline Float4 select(Int4 mask, Float4 a, Float4 b)
{
    return std::bit_cast<Float4>((mask & std::bit_cast<Int4>(a)) | (~mask & std::bit_cast<Int4>(b)));
}

inline Float4 splat(float x)
{
    return Float4{x, x, x, x};
}

inline Float4 abs(Float4 x)
{
    return std::bit_cast<Float4>(std::bit_cast<Int4>(x) & 0x7fffffff);
}

inline Float4 min(Float4 a, Float4 b)
{
    return select(a < b, a, b);
}

inline Float4 max(Float4 a, Float4 b)
{
    return select(a > b, a, b);
}

inline Float4 clamp(Float4 x, float low, float high)
{
    return min(max(x, splat(low)), splat(high));
}

inline Float4 floor(Float4 x)
{
    const Float4 whole = __builtin_convertvector(__builtin_convertvector(x, Int4), Float4);
    return select(whole > x, whole - 1, whole);
}

inline Float4 fract(Float4 x)
{
    return x - floor(x);
}

inline Float4 sqrt(Float4 x)
{
    return Float4{std::sqrt(x[0]), std::sqrt(x[1]), std::sqrt(x[2]), std::sqrt(x[3])};
}

// smoothstep, also for edges in falling order.
inline Float4 ease(float edge0, float edge1, Float4 x)
{
    const Float4 t = clamp((x - edge0) * (1 / (edge1 - edge0)), 0, 1);
    return t * t * (3 - 2 * t);
}

// As fastAtan2, lane by lane.
inline Float4 atan2(Float4 y, Float4 x)
{
    constexpr float halfTurn = std::numbers::pi_v<float>;
    const Float4 ax = abs(x);
    const Float4 ay = abs(y);
    const Int4 steep = ay > ax;
    const Float4 larger = max(ax, ay);
    const Int4 none = larger == 0;
    const Float4 z = min(ax, ay) / select(none, splat(1), larger);
    const Float4 z2 = z * z;
    Float4 angle = z
        * (0.99997726F
            + z2 * (-0.33262347F + z2 * (0.19354346F + z2 * (-0.11643287F + z2 * (0.05265332F + z2 * -0.01172120F)))));
    angle = select(steep, halfTurn / 2 - angle, angle);
    angle = select(x < 0, halfTurn - angle, angle);
    angle = select(y < 0, -angle, angle);
    return select(none, splat(0), angle);
}

// As fastPow, lane by lane, for x >= 0.
inline Float4 pow(Float4 x, float p)
{
    const Int4 bits = std::bit_cast<Int4>(x);
    Float4 exponent = __builtin_convertvector(((bits >> 23) & 0xff) - 127, Float4);
    Float4 m = std::bit_cast<Float4>((bits & 0x007fffff) | 0x3f800000);
    const Int4 large = m > std::numbers::sqrt2_v<float>;
    m = select(large, m * 0.5F, m);
    exponent = select(large, exponent + 1, exponent);
    const Float4 t = (m - 1) / (m + 1);
    const Float4 t2 = t * t;
    const Float4 log = exponent + t * (2.88539008F + t2 * (0.96179669F + t2 * (0.57707801F + t2 * 0.41219858F)));
    const Float4 power = max(log * p, splat(-126));
    const Float4 whole = floor(power);
    const Float4 f = power - whole;
    const Float4 fraction = 1
        + f
            * (0.69314718F
                + f * (0.24022651F + f * (0.05550411F + f * (0.00961813F + f * (0.00133336F + f * 0.00015404F)))));
    const Float4 scale = std::bit_cast<Float4>((__builtin_convertvector(whole, Int4) + 127) << 23);
    return select(x > 0, fraction * scale, splat(0));
}

} // namespace float4

} // namespace nivola::weather
