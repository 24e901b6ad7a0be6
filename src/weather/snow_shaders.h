#pragma once

#include <QByteArray>

namespace nivola {

// The GLSL source of the snow renderer's programs, kept in the program and compiled at run time.
// Every program reads the frame's constants from the uniform block "Frame" (binding 0, laid out
// as `SnowFrameBlock`); the drift programs read their drift records, column heights and
// occluders from the buffer texture "data" (texture unit 0).
struct SnowShaderSources {
    QByteArray flakeVertex; // grains and puffs, one point each
    QByteArray fallingVertex; // falling flakes, placed from their birth numbers
    QByteArray flakeFragment; // both kinds of point
    QByteArray driftVertex; // one quad per drift, instanced
    QByteArray driftFragment;

    static SnowShaderSources standard();
};

} // namespace nivola
