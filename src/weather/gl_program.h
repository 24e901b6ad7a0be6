#pragma once

#include <QByteArray>
#include <QOpenGLFunctions_3_3_Core>
#include <optional>

namespace nivola {

// Compiles and links one GLSL program in the current context. On a failure it logs the
// compiler's or linker's info log under `name` and gives nothing.
std::optional<GLuint> buildProgram(
    QOpenGLFunctions_3_3_Core& gl, const char* name, const QByteArray& vertex, const QByteArray& fragment);

} // namespace nivola
