#pragma once

#include <QOpenGLFunctions_3_3_Core>
#include <optional>

namespace nivola {

struct SnowShaderSources;

// The snow renderer's three GLSL programs. They keep no per-draw state (every frame's numbers
// travel in buffers), so render threads whose contexts share them may use them at once.
struct SnowPrograms {
    // Where every program finds its frame's constants (the "Frame" block) and the drift programs
    // their data (the "snowData" buffer texture's unit).
    static constexpr GLuint frameBinding = 0;
    static constexpr GLint dataUnit = 0;

    GLuint flakes = 0; // grains and puffs
    GLuint falling = 0; // falling flakes
    GLuint drifts = 0; // lying snow

    // Builds them in the current context; nothing when one does not compile or link (the info
    // log is logged).
    static std::optional<SnowPrograms> build(QOpenGLFunctions_3_3_Core& gl, const SnowShaderSources& sources);
    // Deletes them from the current context.
    void release(QOpenGLFunctions_3_3_Core& gl);
};

} // namespace nivola
