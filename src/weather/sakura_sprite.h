#pragma once

#include "platform/vec2.h"
#include "weather/layer.h"

#include <cstddef>

namespace nivola::weather {

// One petal or leaf as the sakura renderer's vertex shader reads it: ten packed floats per
// instance, written by SakuraField::writeSprites straight into the instance buffer.
struct SakuraSprite {
    Vec2 position; // centre, points
    float size = 0; // half-length, points
    float angle = 0; // radians, counter-clockwise
    float flip = 0; // signed apparent width, -1 to 1; below 0 the back shows
    float alpha = 0;
    float soft = 0; // blur, 0 (sharp) to 0.35
    float tint = 0; // colour choice, 0 to 1
    float shape = 0; // 0 cherry petal, 1 maple leaf, 2 plain leaf
    float padding = 0;
};

static_assert(sizeof(SakuraSprite) == 40);
static_assert(offsetof(SakuraSprite, position) == 0);
static_assert(offsetof(SakuraSprite, size) == 8);
static_assert(offsetof(SakuraSprite, angle) == 12);
static_assert(offsetof(SakuraSprite, flip) == 16);
static_assert(offsetof(SakuraSprite, alpha) == 20);
static_assert(offsetof(SakuraSprite, soft) == 24);
static_assert(offsetof(SakuraSprite, tint) == 28);
static_assert(offsetof(SakuraSprite, shape) == 32);
static_assert(offsetof(SakuraSprite, padding) == 36);

} // namespace nivola::weather
