#pragma once

#include "platform/vec2.h"
#include "weather/layer.h"

#include <cstddef>

namespace nivola::weather::starfallGpu {

// The records the starfall shaders read, written by StarfallField straight into the vertex
// buffers: packed floats in the order the shaders' attributes take them.

// One glint: a falling or resting star, a spark or a flash.
struct Star {
    Vec2 position; // centre, points
    float size = 0; // reach of the rays, points
    float angle = 0; // radians
    float alpha = 0;
    float hue = 0; // 0 white, 0.5 warm, 1 cool blue
};

static_assert(sizeof(Star) == 24);
static_assert(offsetof(Star, position) == 0);
static_assert(offsetof(Star, size) == 8);
static_assert(offsetof(Star, angle) == 12);
static_assert(offsetof(Star, alpha) == 16);
static_assert(offsetof(Star, hue) == 20);

// One meteor's streak.
struct Trail {
    Vec2 head; // the bright front end, points
    Vec2 tail; // points
    float width = 0; // points
    float alpha = 0;
    float hue = 0; // 0 blue-white, 0.5 to 1 lavender to pink
    float unused = 0; // pads the record to eight-byte alignment
};

static_assert(sizeof(Trail) == 32);
static_assert(offsetof(Trail, head) == 0);
static_assert(offsetof(Trail, tail) == 8);
static_assert(offsetof(Trail, width) == 16);
static_assert(offsetof(Trail, alpha) == 20);
static_assert(offsetof(Trail, hue) == 24);

} // namespace nivola::weather::starfallGpu
