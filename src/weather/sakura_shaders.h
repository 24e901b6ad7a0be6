#pragma once

#include <QByteArray>

namespace nivola {

// The GLSL source of the petal program, kept in the program and compiled at run time. One
// instanced quad per petal or leaf: the vertex stage reads the instance records (SakuraSprite)
// and the uniform block "Frame" (the scene's size in points); the fragment stage draws the
// cherry petal, the maple leaf or the plain leaf inside it.
struct SakuraShaderSources {
    QByteArray vertex;
    QByteArray fragment;

    static SakuraShaderSources standard();
};

} // namespace nivola
