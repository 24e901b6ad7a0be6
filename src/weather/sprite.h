#pragma once

#include "platform/vec2.h"
#include "weather/layer.h"

#include <cstddef>

namespace nivola::weather {

// One grain, lump or puff of loose snow as the renderer's vertex shader reads it: eight packed
// floats, written by SnowField::writeSprites straight into the vertex buffer.
struct Sprite {
    Vec2 position;
    Vec2 velocity;
    float size = 0;
    float alpha = 0;
    float soft = 0;
    float lump = 0; // 0 for grains and puffs, 0.05-1 for a lump (its ragged look)
};

static_assert(sizeof(Sprite) == 32);
static_assert(offsetof(Sprite, position) == 0);
static_assert(offsetof(Sprite, velocity) == 8);
static_assert(offsetof(Sprite, size) == 16);
static_assert(offsetof(Sprite, alpha) == 20);
static_assert(offsetof(Sprite, soft) == 24);
static_assert(offsetof(Sprite, lump) == 28);

} // namespace nivola::weather
