/*
 * Fills the bare parts of a rendered weather frame with the desktop picture, using one textured
 * triangle. The first draw builds the program, vertex array and texture; later draws reuse them
 * and upload only when the picture's cache key changes. A failed build is remembered and not tried
 * again, while a release lets the next draw build everything anew.
 */
#include "weather/backdrop.h"

#include "weather/gl_programs.h"
#include "weather/layer.h"
#include "weather/weather_log.h"

#include <QOpenGLContext>
#include <QOpenGLVersionFunctionsFactory>

namespace nivola::weather {

namespace {

// One triangle over the whole framebuffer; the picture's first row is the top.
constexpr const char* vertexSource = R"(#version 330 core
out vec2 uv;
void main() {
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    uv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* fragmentSource = R"(#version 330 core
in vec2 uv;
uniform sampler2D picture;
out vec4 colour;
void main() {
    colour = vec4(texture(picture, uv).rgb, 1.0);
}
)";

} // namespace

void Backdrop::drawUnder(const QImage& picture, QSize pixels)
{
    // prepare() comes last, so an unusable picture or size touches no GL state.
    if (picture.isNull() || picture.format() != QImage::Format_RGB32 || pixels.isEmpty() || !prepare())
        return;
    if (picture.cacheKey() != m_uploaded)
        upload(picture);
    QOpenGLFunctions_3_3_Core& gl = *m_gl;
    gl.glViewport(0, 0, pixels.width(), pixels.height());
    // Over a pixel of alpha 0.25 the picture adds 0.75 of its colour and alpha, which brings alpha
    // to 1. Blending and its function stay set after the draw.
    gl.glEnable(GL_BLEND);
    // "Destination over": the picture fills what the weather's coverage leaves.
    gl.glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    gl.glUseProgram(m_program);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, m_texture);
    // The core profile refuses to draw without a bound vertex array, even an empty one.
    gl.glBindVertexArray(m_array);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.glBindVertexArray(0);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glUseProgram(0);
}

bool Backdrop::prepare()
{
    if (m_gl || m_failed)
        return !m_failed;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    m_gl = context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(context) : nullptr;
    const std::optional<GLuint> program = m_gl && m_gl->initializeOpenGLFunctions()
        ? buildProgram(*m_gl, "backdrop", vertexSource, fragmentSource)
        : std::nullopt;
    if (!program) {
        qCWarning(lcWeather) << "the desktop picture cannot be drawn under the weather";
        m_gl = nullptr;
        m_failed = true;
        return false;
    }
    m_program = *program;
    m_gl->glUseProgram(m_program);
    // A sampler is set on the program in use; 0 matches the GL_TEXTURE0 that drawUnder()
    // activates.
    m_gl->glUniform1i(m_gl->glGetUniformLocation(m_program, "picture"), 0);
    m_gl->glUseProgram(0);
    m_gl->glGenVertexArrays(1, &m_array);
    m_gl->glGenTextures(1, &m_texture);
    m_gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    // The default minifying filter expects mipmaps; with none uploaded, the texture would be
    // incomplete.
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_gl->glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void Backdrop::upload(const QImage& picture)
{
    m_gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    m_gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Counted in pixels, so rows longer than the picture is wide still line up: 7680 bytes a row
    // give 1920.
    m_gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(picture.bytesPerLine() / 4));
    // 0xffRRGGBB words, whatever the byte order.
    m_gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width(), picture.height(), 0, GL_BGRA,
        GL_UNSIGNED_INT_8_8_8_8_REV, picture.constBits());
    // Context state: left set, it would skew later uploads of other widths.
    m_gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    m_gl->glBindTexture(GL_TEXTURE_2D, 0);
    m_uploaded = picture.cacheKey();
}

void Backdrop::release()
{
    if (!m_gl)
        return;
    m_gl->glDeleteTextures(1, &m_texture);
    m_gl->glDeleteVertexArrays(1, &m_array);
    m_gl->glDeleteProgram(m_program);
    m_texture = m_array = m_program = 0;
    // Without this reset, the same picture would count as uploaded and the next new texture would
    // stay empty.
    m_uploaded = 0;
    m_gl = nullptr;
}

} // namespace nivola::weather
