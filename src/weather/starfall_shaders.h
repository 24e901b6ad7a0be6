#pragma once

#include "weather/layer.h"

#include <QByteArray>

namespace nivola::weather {

// The GLSL source of the starfall renderer's programs, kept in the program and compiled at run
// time. Both read the scene's size in points from the uniform block "Frame" (binding 0) and one
// record per instance of a four-vertex strip: a glint (`starfallGpu::Star`) or a streak
// (`starfallGpu::Trail`).
struct StarfallShaderSources {
    QByteArray trailVertex;
    QByteArray trailFragment;
    QByteArray starVertex;
    QByteArray starFragment;

    static StarfallShaderSources standard();
};

} // namespace nivola::weather
