#pragma once

#include "weather/layer.h"

#include <cstddef>

namespace nivola::weather {

// One falling flake, fixed at its birth: where it is at any later time is a closed-form
// function of these numbers (SnowField::position, and the same sums in the flake shader).
// The renderer copies the flake list into its vertex buffer byte for byte, so the order and
// width of the fields are a binary format shared with the shader.
struct SnowFlake {
    float x; // horizontal position at birth, before wind and sway
    float top; // height at birth
    float born; // birth time, field clock minus epoch
    float fall; // fall speed, points per second
    float drift; // how strongly the wind carries the flake (0.35 far ... 1 near)
    float windAtBirth; // the wind shift at birth
    float phase; // sway phase at birth, radians
    float swayRate; // sway angular speed, radians per second
    float sway; // sway speed amplitude, points per second
    float size; // diameter, points
    float alpha; // opacity
    float soft; // edge softness (1 = fully blurred)
    float gone; // when the flake reaches its landing place; the largest float while none is known
};

static_assert(sizeof(SnowFlake) == 52);
static_assert(offsetof(SnowFlake, x) == 0);
static_assert(offsetof(SnowFlake, windAtBirth) == 20);
static_assert(offsetof(SnowFlake, size) == 36);
static_assert(offsetof(SnowFlake, gone) == 48);

} // namespace nivola::weather
