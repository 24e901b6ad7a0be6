/*
 * Compiles and links the three snow programs as a set: a caller gets all three with their block
 * and sampler places already fixed, or nothing.
 */
#include "weather/snow_programs.h"

#include "weather/gl_program.h"
#include "weather/snow_shaders.h"

namespace nivola {

namespace {

// Binds the program's "Frame" block and its "snowData" sampler to their fixed places. Done once,
// here: a program's uniforms are shared by every context that uses it.
void fix(QOpenGLFunctions_3_3_Core& gl, GLuint program)
{
    const GLuint frame = gl.glGetUniformBlockIndex(program, "Frame");
    // A program that uses no such block reports GL_INVALID_INDEX, and one without the sampler
    // reports -1; either step is then skipped.
    if (frame != GL_INVALID_INDEX)
        gl.glUniformBlockBinding(program, frame, SnowPrograms::frameBinding);
    const GLint data = gl.glGetUniformLocation(program, "snowData");
    if (data >= 0) {
        // glUniform1i sets the uniform of the program in use, so this one is put in use first and
        // none is afterwards.
        gl.glUseProgram(program);
        gl.glUniform1i(data, SnowPrograms::dataUnit);
        gl.glUseProgram(0);
    }
}

} // namespace

std::optional<SnowPrograms> SnowPrograms::build(QOpenGLFunctions_3_3_Core& gl, const SnowShaderSources& sources)
{
    SnowPrograms programs;
    const std::optional<GLuint> flakes = buildProgram(gl, "flakes", sources.flakeVertex, sources.flakeFragment);
    const std::optional<GLuint> falling = buildProgram(gl, "falling", sources.fallingVertex, sources.flakeFragment);
    const std::optional<GLuint> drifts = buildProgram(gl, "drifts", sources.driftVertex, sources.driftFragment);
    programs.flakes = flakes.value_or(0);
    programs.falling = falling.value_or(0);
    programs.drifts = drifts.value_or(0);
    // A failed program is held as 0 here, so release() deletes just those that were built.
    if (!flakes || !falling || !drifts) {
        programs.release(gl);
        return std::nullopt;
    }
    for (GLuint program : {programs.flakes, programs.falling, programs.drifts})
        fix(gl, program);
    return programs;
}

void SnowPrograms::release(QOpenGLFunctions_3_3_Core& gl)
{
    // Zeroing the handles makes a second call do nothing.
    for (GLuint* program : {&flakes, &falling, &drifts}) {
        if (*program)
            gl.glDeleteProgram(*program);
        *program = 0;
    }
}

} // namespace nivola
