#pragma once

#include "weather/layer.h"
#include "weather/rain_field.h"

#include <cstddef>
#include <vector>

namespace nivola::weather {

// The scene every rain program reads: the field's size in points, the sky's flash, and pixels
// per point (for the flash, which works from the fragment's pixel position).
struct RainScene {
    float width;
    float height;
    float flash;
    float scale;
};
static_assert(sizeof(RainScene) == 16);

// The uniform block "Frame" as std140 lays it out: the scene, then the rainbow's arc.
struct RainFrameBlock {
    RainScene scene;
    RainField::Bow bow;
};
static_assert(sizeof(RainFrameBlock) == 48);
static_assert(offsetof(RainFrameBlock, bow) == 16);

// One ripple as the ripple program reads it: its ring now.
struct RainRipple {
    Vec2 center;
    float radius = 0;
    float alpha = 0;
};
static_assert(sizeof(RainRipple) == 16);

// What one frame of rain shows, laid out as the programs read it: copied from the field under the
// loop lock, then uploaded and drawn without it. Its lists keep their room from frame to frame.
struct RainFrame {
    RainFrameBlock block{};
    bool bow = false; // the rainbow shows
    std::vector<RainRipple> ripples;
    std::vector<RainField::Stroke> strokes;
};

} // namespace nivola::weather
