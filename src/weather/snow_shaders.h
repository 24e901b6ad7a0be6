#pragma once

#include "weather/layer.h"

#include <QByteArray>

namespace nivola::weather {

// The GLSL source of the snow renderer's programs, kept in the program and compiled at run time.
// Every program reads the frame's constants from the uniform block "Frame" (binding 0, laid out
// as `SnowFrameBlock`); the drift programs read their drift records, column heights and
// occluders from the buffer texture "data" (texture unit 0).
struct SnowShaderSources {
    // A fast point sprite is drawn as the streak it makes in this many seconds.
    static constexpr float streakExposure = 0.018F;

    QByteArray flakeVertex; // grains and puffs, one point each
    QByteArray fallingVertex; // falling flakes, placed from their birth numbers
    QByteArray flakeFragment; // both kinds of point
    QByteArray driftVertex; // one quad per drift piece, instanced
    QByteArray driftFragment;
    QByteArray eraseVertex; // one quad per erased rectangle, instanced
    QByteArray eraseFragment;
    QByteArray erasePointFragment; // with the point programs, to take away the points they drew

    static SnowShaderSources standard();
};

} // namespace nivola::weather
