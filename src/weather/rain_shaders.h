#pragma once

#include "weather/layer.h"

#include <QByteArray>

namespace nivola::weather {

// The GLSL source of the rain renderer's programs, kept in the program and compiled at run time.
// Every program reads the frame's constants from the uniform block "Frame" (binding 0, laid out
// as `RainFrameBlock`).
struct RainShaderSources {
    QByteArray strokeVertex; // drops, droplets, bolts, cracks, soot and smoke: one instanced strip each
    QByteArray strokeFragment;
    QByteArray rippleVertex; // one instanced strip per ripple
    QByteArray rippleFragment;
    QByteArray flashVertex; // the whole target
    QByteArray flashFragment;
    QByteArray bowVertex; // one strip along the arc
    QByteArray bowFragment;

    // The program's own sources, with the rainbow drawn in `bowSteps` pieces.
    static RainShaderSources standard(int bowSteps);
};

} // namespace nivola::weather
