#pragma once

#include "platform/vec2.h"
#include "weather/layer.h"

#include <cstddef>
#include <vector>

namespace nivola::weather {

// The uniform block "Frame" as std140 lays it out: the scene's size in points.
struct FireflyScene {
    float width;
    float height;
    float padding[2]; // std140 rounds a block up to a multiple of 16 bytes
};
static_assert(sizeof(FireflyScene) == 16);

// One fly as the fireflies' vertex shader reads it, one per instance.
struct FlyInstance {
    Vec2 position;
    float glow = 0; // brightness now
    float hue = 0;
    float size = 0;
    float padding = 0;
};
static_assert(sizeof(FlyInstance) == 24);
static_assert(offsetof(FlyInstance, position) == 0);
static_assert(offsetof(FlyInstance, glow) == 8);

// What one frame of fireflies shows: copied from the field under the loop lock, then uploaded and
// drawn without it. Its list keeps its room from frame to frame.
struct FireflyFrame {
    FireflyScene scene{};
    std::vector<FlyInstance> flies;
};

} // namespace nivola::weather
