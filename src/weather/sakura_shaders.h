#pragma once

#include "weather/layer.h"

#include <QByteArray>

namespace nivola::weather {

// The GLSL source of the petal and leaf programs, kept in the program and compiled at run time.
// One instanced quad per petal or leaf: the vertex stage reads the instance records
// (SakuraSprite) and the uniform block "Frame" (the scene's size in points); the fragment stage
// draws the cherry petal, or the maple or plain leaf, inside it. Petals and leaves have a
// fragment stage each, since a software renderer works out both sides of every branch.
struct SakuraShaderSources {
    QByteArray vertex;
    QByteArray petalFragment;
    QByteArray leafFragment;

    static SakuraShaderSources standard();
};

} // namespace nivola::weather
