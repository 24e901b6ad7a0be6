#pragma once

#include "weather/snow_field.h"
#include "weather/snow_flake.h"
#include "weather/sprite.h"

#include <cstddef>
#include <vector>

namespace nivola {

// The scene every program reads: the drawable in points, pixels per point, and the renderer's
// clock (seconds since it was made).
struct SnowScene {
    float width;
    float height;
    float scale;
    float time;
};
static_assert(sizeof(SnowScene) == 16);

// The uniform block "Frame" as std140 lays it out: the scene, then the falling flakes' weather.
struct SnowFrameBlock {
    SnowScene scene;
    SnowField::Weather weather;
    float padding[3]; // std140 rounds a block up to a multiple of 16 bytes
};
static_assert(sizeof(SnowFrameBlock) == 48);
static_assert(offsetof(SnowFrameBlock, weather) == 16);

// One drift as the drift programs read it from the data buffer, ten floats: where its quad
// stands, its columns, and where its column heights and occluders lie in the same buffer.
struct SnowDriftRecord {
    float originX;
    float originY;
    float columnWidth;
    float count;
    float bottom;
    float top;
    float occluders;
    float shown;
    float columns; // index of its first surface height; its bed heights follow
    float occluderStart; // index of its first occluder (four floats each)
};
static_assert(sizeof(SnowDriftRecord) == 10 * sizeof(float));

// What one frame of a panel shows, laid out as the programs read it: copied from the field under
// the loop lock, then uploaded and drawn without it. Its lists keep their room from frame to frame.
struct SnowFrame {
    SnowFrameBlock block{};
    std::vector<SnowFlake> flakes;
    std::vector<Sprite> sprites;
    std::vector<float> data; // drift records first, then their column heights and occluders
    int drifts = 0;
};

} // namespace nivola
