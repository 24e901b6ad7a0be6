/*
 * Turns a vertex and a fragment source into one linked GL program. Each source is compiled by
 * itself, then both are linked, and the first step that fails logs the driver's message and ends
 * the build. Every failure path deletes the GL objects made so far, so a caller owns just the
 * program it is given.
 */
#include "weather/gl_program.h"

#include "weather/weather_log.h"

#include <vector>

namespace nivola {

namespace {

QByteArray infoLog(QOpenGLFunctions_3_3_Core& gl, GLuint object, bool isShader)
{
    GLint length = 0;
    if (isShader)
        gl.glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        gl.glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating zero in the length and reports 0 when there is no log. At least
    // one zeroed byte is kept, so the text then reads as an empty string.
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
    // The length is passed explicitly, so GL does not search the source for a terminating zero.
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

} // namespace

std::optional<GLuint> buildProgram(
    QOpenGLFunctions_3_3_Core& gl, const char* name, const QByteArray& vertex, const QByteArray& fragment)
{
    const std::optional<GLuint> vertexShader = compile(gl, name, GL_VERTEX_SHADER, vertex);
    if (!vertexShader)
        return std::nullopt;
    const std::optional<GLuint> fragmentShader = compile(gl, name, GL_FRAGMENT_SHADER, fragment);
    if (!fragmentShader) {
        // The vertex shader has compiled by now and belongs to no program yet, so it must be
        // deleted by hand.
        gl.glDeleteShader(*vertexShader);
        return std::nullopt;
    }
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, *vertexShader);
    gl.glAttachShader(program, *fragmentShader);
    gl.glLinkProgram(program);
    // GL keeps a deleted shader alive while it is attached to a program. Detaching first lets the
    // deletes below free both shaders at once, whether the link succeeded or not; a linked program
    // no longer needs them.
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

} // namespace nivola
