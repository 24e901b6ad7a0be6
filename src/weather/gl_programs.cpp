/*
 * Builds a renderer's list of GLSL programs and gives each its fixed binding points.
 * GlPrograms::make enters the device's context, has build compile the sources one by one, leaves
 * the context and wraps the ids together with the device and the sources. build and release work
 * on whichever context is current, so GlRing also uses them on a render thread whose context
 * cannot share the device's programs. A list is built whole or not at all.
 */
#include "weather/gl_programs.h"

#include "weather/gl_device.h"
#include "weather/layer.h"

#include "weather/weather_log.h"

#include <vector>

namespace nivola::weather {

namespace {

QByteArray infoLog(QOpenGLFunctions_3_3_Core& gl, GLuint object, bool isShader)
{
    GLint length = 0;
    if (isShader)
        gl.glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        gl.glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    // One zeroed byte is the least, so an object without a log, whose length is 0, gives an empty
    // string.
    std::vector<char> text(std::size_t(std::max(length, 1)), '\0');
    if (isShader)
        gl.glGetShaderInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    else
        gl.glGetProgramInfoLog(object, GLsizei(text.size()), nullptr, text.data());
    return QByteArray(text.data()).trimmed();
}

std::optional<GLuint> compile(QOpenGLFunctions_3_3_Core& gl, const char* name, GLenum kind, const QByteArray& source)
{
    const GLuint shader = gl.glCreateShader(kind);
    const char* text = source.constData();
    // With an explicit length GL reads exactly this many bytes and needs no terminator.
    const GLint length = GLint(source.size());
    gl.glShaderSource(shader, 1, &text, &length);
    gl.glCompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        qCWarning(lcWeather).noquote() << name << (kind == GL_VERTEX_SHADER ? "vertex" : "fragment")
                                       << "shader does not compile:" << infoLog(gl, shader, true);
        gl.glDeleteShader(shader);
        return std::nullopt;
    }
    return shader;
}

// Binds the program's "Frame" block and its "data" sampler to their fixed places. Done once,
// here: a program's uniforms are shared by every context that uses it.
void fix(QOpenGLFunctions_3_3_Core& gl, GLuint program)
{
    // A program that does not use the block gives GL_INVALID_INDEX, and one without the sampler
    // gives location -1 below. Both are allowed and skipped, so a program need not have either.
    const GLuint frame = gl.glGetUniformBlockIndex(program, "Frame");
    if (frame != GL_INVALID_INDEX)
        gl.glUniformBlockBinding(program, frame, GlPrograms::frameBinding);
    const GLint data = gl.glGetUniformLocation(program, "data");
    if (data >= 0) {
        // glUniform1i writes to the program in use, so this one is put in use for the call and
        // taken out again afterwards.
        gl.glUseProgram(program);
        gl.glUniform1i(data, GlPrograms::dataUnit);
        gl.glUseProgram(0);
    }
}

} // namespace

std::optional<GLuint> buildProgram(
    QOpenGLFunctions_3_3_Core& gl, const char* name, const QByteArray& vertex, const QByteArray& fragment)
{
    const std::optional<GLuint> vertexShader = compile(gl, name, GL_VERTEX_SHADER, vertex);
    if (!vertexShader)
        return std::nullopt;
    const std::optional<GLuint> fragmentShader = compile(gl, name, GL_FRAGMENT_SHADER, fragment);
    if (!fragmentShader) {
        // Nothing else refers to the compiled vertex shader yet, so leaving without this would
        // leak it.
        gl.glDeleteShader(*vertexShader);
        return std::nullopt;
    }
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, *vertexShader);
    gl.glAttachShader(program, *fragmentShader);
    gl.glLinkProgram(program);
    // An attached shader outlives its deletion until it is detached. Detaching both here makes the
    // deletes take effect at once, also when the link failed.
    gl.glDetachShader(program, *vertexShader);
    gl.glDetachShader(program, *fragmentShader);
    gl.glDeleteShader(*vertexShader);
    gl.glDeleteShader(*fragmentShader);
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        qCWarning(lcWeather).noquote() << name << "program does not link:" << infoLog(gl, program, false);
        gl.glDeleteProgram(program);
        return std::nullopt;
    }
    return program;
}

std::optional<std::vector<GLuint>> GlPrograms::build(
    QOpenGLFunctions_3_3_Core& gl, const std::vector<GlProgramSource>& sources)
{
    std::vector<GLuint> programs;
    programs.reserve(sources.size());
    for (const GlProgramSource& source : sources) {
        const std::optional<GLuint> program = buildProgram(gl, source.name, source.vertex, source.fragment);
        if (!program) {
            // The programs already built are deleted: if the third of four sources fails, the
            // first two go and the fourth is never compiled.
            release(gl, programs);
            return std::nullopt;
        }
        // Done before the id is handed out, so the draws need not set these bindings themselves.
        fix(gl, *program);
        programs.push_back(*program);
    }
    return programs;
}

void GlPrograms::release(QOpenGLFunctions_3_3_Core& gl, std::vector<GLuint>& programs)
{
    for (const GLuint program : programs)
        gl.glDeleteProgram(program);
    // The emptied list makes a second release with it harmless, since no id is left to delete
    // twice.
    programs.clear();
}

std::optional<GlPrograms> GlPrograms::make(std::shared_ptr<GlDevice> device, std::vector<GlProgramSource> sources)
{
    if (!device)
        return std::nullopt;
    QOpenGLFunctions_3_3_Core* gl = device->use();
    if (!gl)
        return std::nullopt;
    std::optional<std::vector<GLuint>> ids = build(*gl, sources);
    // Called before the result is looked at, so the earlier context comes back after a failed
    // build as well.
    device->done();
    if (!ids)
        return std::nullopt;
    // Holding the device keeps the context that owns the ids alive. The sources are kept so that a
    // context outside the share group can build its own copies.
    return GlPrograms(std::move(device), std::move(sources), std::move(*ids));
}

GlPrograms::GlPrograms(std::shared_ptr<GlDevice> device, std::vector<GlProgramSource> sources, std::vector<GLuint> ids)
    : m_device(std::move(device))
    , m_sources(std::move(sources))
    , m_ids(std::move(ids))
{
}

} // namespace nivola::weather
