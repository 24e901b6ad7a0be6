#pragma once

#include "platform/layer.h"

#include <cmath>

namespace nivola::platform {

// Two numbers: a point or a velocity. The particle simulations use single precision (`Vec2`); the
// desk snow world keeps global positions in double precision (`Vec2d`), as far from the origin as
// the screens reach, with the same arithmetic.
template <typename Number>
struct Vector2 {
    Number x = 0;
    Number y = 0;

    constexpr Vector2& operator+=(Vector2 other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 other)
    {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    constexpr Vector2& operator*=(Number factor)
    {
        x *= factor;
        y *= factor;
        return *this;
    }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, Number factor) { return {a.x * factor, a.y * factor}; }
    friend constexpr Vector2 operator*(Number factor, Vector2 a) { return {a.x * factor, a.y * factor}; }
    friend constexpr Vector2 operator/(Vector2 a, Number divisor) { return {a.x / divisor, a.y / divisor}; }
    friend constexpr bool operator==(Vector2 a, Vector2 b) = default;
};

using Vec2 = Vector2<float>;
using Vec2d = Vector2<double>;

template <typename Number>
constexpr Number dot(Vector2<Number> a, Vector2<Number> b)
{
    return a.x * b.x + a.y * b.y;
}

template <typename Number>
Number length(Vector2<Number> v)
{
    return std::sqrt(dot(v, v));
}

} // namespace nivola::platform
