#pragma once

#include "weather/layer.h"
#include "weather/snow_field.h"
#include "weather/snow_flake.h"
#include "weather/sprite.h"

#include <QRect>
#include <cstddef>
#include <vector>

namespace nivola::weather {

// The scene every program reads: the drawable in points, pixels per point, and the renderer's
// clock (seconds since it was made).
struct SnowScene {
    float width;
    float height;
    float scale;
    float time;
};
static_assert(sizeof(SnowScene) == 16);

// The uniform block "Frame" as std140 lays it out: the scene, the falling flakes' weather, and
// where the drift pieces and the erased rectangles start in the data floats.
struct SnowFrameBlock {
    SnowScene scene;
    SnowField::Weather weather;
    float pieces = 0;
    float erasures = 0;
};
static_assert(sizeof(SnowFrameBlock) == 44);
static_assert(offsetof(SnowFrameBlock, weather) == 16);
static_assert(offsetof(SnowFrameBlock, pieces) == 36);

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

// A part of a drift to draw, five floats in the data: the drift's index and a rectangle (scene
// points, origin at the bottom left) that its quad is cut to.
struct SnowDriftPiece {
    float drift;
    float left;
    float bottom;
    float right;
    float top;
};
static_assert(sizeof(SnowDriftPiece) == 5 * sizeof(float));

// What one frame of a panel shows, laid out as the programs read it: copied from the field under
// the loop lock, then uploaded and drawn without it. Its lists keep their room from frame to frame.
struct SnowFrame {
    SnowFrameBlock block{};
    std::vector<SnowFlake> flakes;
    std::vector<Sprite> sprites;
    std::vector<float> data; // drift records first, then their column heights and occluders
    int drifts = 0;
};

// What a panel's framebuffer holds of the snow it drew last, so that the next frame can redraw
// only what changed: its flakes and loose snow (how many, and the rectangles they covered), and
// its drifts as drawn. Render thread.
struct SnowKept {
    struct Drift {
        SnowDriftRecord record{};
        std::vector<float> columns; // surface then bed heights, as last drawn
        std::vector<float> occluders;
    };
    std::size_t flakes = 0;
    std::size_t sprites = 0;
    std::vector<QRect> covered; // squares, pixels, origin at the bottom left
    std::vector<Drift> drifts;
    unsigned frames = 0; // frames drawn, for the turn of the drifts drawn again unchanged
    float time = 0; // the sparkles' clock when the last was drawn
    // Unchanged drifts are drawn again a slice each frame, or all at once every so often, which
    // suits a panel that shows only what changed: it then changes in fewer frames.
    bool sliced = true;
};

} // namespace nivola::weather
