#include "weather/snow_frames.h"

#include "weather/snow_renderer.h"
#include "weather/weather_log.h"

#include <QOpenGLContext>
#include <QOpenGLVersionFunctionsFactory>
#include <algorithm>

namespace nivola {

namespace {

// How long a frame waits for the GPU to finish with its buffer set before it is dropped.
constexpr GLuint64 busyWaitNanoseconds = 20'000'000;
// A buffer is made at least this large, and half again as large as it needs to be.
constexpr std::size_t leastBufferBytes = 4096;
constexpr double bufferGrowth = 1.5;

struct Attribute {
    GLint floats;
    std::size_t offset;
};

void describe(QOpenGLFunctions_3_3_Core& gl, GLuint array, GLuint buffer, GLsizei stride,
    std::initializer_list<Attribute> attributes)
{
    gl.glBindVertexArray(array);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLuint location = 0;
    for (const Attribute& attribute : attributes) {
        gl.glEnableVertexAttribArray(location);
        gl.glVertexAttribPointer(location, attribute.floats, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(attribute.offset)); // NOLINT: GL takes offsets as pointers
        ++location;
    }
    gl.glBindVertexArray(0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace

SnowFrames::SnowFrames(const SnowRenderer& renderer)
    : m_renderer(renderer)
{
}

bool SnowFrames::acquire()
{
    if (!prepare())
        return false;
    Slot& slot = m_slots[std::size_t(m_next)];
    if (slot.fence) {
        const GLenum waited = m_gl->glClientWaitSync(slot.fence, GL_SYNC_FLUSH_COMMANDS_BIT, busyWaitNanoseconds);
        if (waited == GL_TIMEOUT_EXPIRED)
            return false;
        m_gl->glDeleteSync(slot.fence);
        slot.fence = nullptr;
    }
    m_current = m_next;
    return true;
}

bool SnowFrames::prepare()
{
    if (m_gl || m_failed)
        return !m_failed;
    m_context = QOpenGLContext::currentContext();
    m_gl = m_context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(m_context) : nullptr;
    if (!m_gl || !m_gl->initializeOpenGLFunctions()) {
        qCWarning(lcWeather) << "no OpenGL 3.3 core functions on the render thread";
        m_gl = nullptr;
        m_failed = true;
        return false;
    }
    if (QOpenGLContext::areSharing(m_context, m_renderer.device())) {
        m_programs = &m_renderer.programs();
    } else {
        // The driver would not share the renderer's context: this one builds its own programs.
        qCInfo(lcWeather) << "a render context without the shared programs builds its own";
        m_ownPrograms = SnowPrograms::build(*m_gl, m_renderer.sources());
        if (!m_ownPrograms) {
            m_failed = true;
            return false;
        }
        m_programs = &*m_ownPrograms;
    }
    m_gl->glGenVertexArrays(1, &m_emptyArray);
    for (Slot& slot : m_slots)
        makeSlot(slot);
    return true;
}

void SnowFrames::makeSlot(Slot& slot)
{
    QOpenGLFunctions_3_3_Core& gl = *m_gl;
    GLuint buffers[4];
    gl.glGenBuffers(4, buffers);
    slot.frame = buffers[0];
    slot.flakes = buffers[1];
    slot.sprites = buffers[2];
    slot.data = buffers[3];
    gl.glBindBuffer(GL_UNIFORM_BUFFER, slot.frame);
    gl.glBufferData(GL_UNIFORM_BUFFER, sizeof(SnowFrameBlock), nullptr, GL_STREAM_DRAW);
    gl.glBindBuffer(GL_UNIFORM_BUFFER, 0);
    upload(GL_ARRAY_BUFFER, slot.flakes, slot.flakeBytes, nullptr, 0);
    upload(GL_ARRAY_BUFFER, slot.sprites, slot.spriteBytes, nullptr, 0);
    upload(GL_TEXTURE_BUFFER, slot.data, slot.dataBytes, nullptr, 0);
    gl.glGenTextures(1, &slot.dataTexture);
    gl.glBindTexture(GL_TEXTURE_BUFFER, slot.dataTexture);
    gl.glTexBuffer(GL_TEXTURE_BUFFER, GL_R32F, slot.data);
    gl.glBindTexture(GL_TEXTURE_BUFFER, 0);

    GLuint arrays[2];
    gl.glGenVertexArrays(2, arrays);
    slot.flakeArray = arrays[0];
    slot.spriteArray = arrays[1];
    // The flake record's thirteen floats as four attributes, in the order the shader names them.
    describe(gl, slot.flakeArray, slot.flakes, sizeof(SnowFlake),
        {{4, offsetof(SnowFlake, x)}, {4, offsetof(SnowFlake, drift)}, {4, offsetof(SnowFlake, sway)},
            {1, offsetof(SnowFlake, gone)}});
    describe(gl, slot.spriteArray, slot.sprites, sizeof(Sprite),
        {{4, offsetof(Sprite, position)}, {4, offsetof(Sprite, size)}});
}

void SnowFrames::upload(GLenum target, GLuint buffer, std::size_t& capacity, const void* bytes, std::size_t length)
{
    m_gl->glBindBuffer(target, buffer);
    if (capacity < length || capacity == 0) {
        capacity = std::size_t(bufferGrowth * double(std::max(length, leastBufferBytes)));
        m_gl->glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (length > 0)
        m_gl->glBufferSubData(target, 0, GLsizeiptr(length), bytes);
    m_gl->glBindBuffer(target, 0);
}

void SnowFrames::bindBlock(const SnowFrameBlock& block)
{
    const Slot& slot = current();
    m_gl->glBindBuffer(GL_UNIFORM_BUFFER, slot.frame);
    m_gl->glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(SnowFrameBlock), &block);
    m_gl->glBindBuffer(GL_UNIFORM_BUFFER, 0);
    m_gl->glBindBufferBase(GL_UNIFORM_BUFFER, SnowPrograms::frameBinding, slot.frame);
}

void SnowFrames::bindDrifts(const std::vector<float>& data)
{
    Slot& slot = current();
    upload(GL_TEXTURE_BUFFER, slot.data, slot.dataBytes, data.data(), data.size() * sizeof(float));
    m_gl->glActiveTexture(GL_TEXTURE0 + SnowPrograms::dataUnit);
    m_gl->glBindTexture(GL_TEXTURE_BUFFER, slot.dataTexture);
    m_gl->glBindVertexArray(m_emptyArray);
}

void SnowFrames::bindFlakes(const std::vector<SnowFlake>& flakes)
{
    Slot& slot = current();
    upload(GL_ARRAY_BUFFER, slot.flakes, slot.flakeBytes, flakes.data(), flakes.size() * sizeof(SnowFlake));
    m_gl->glBindVertexArray(slot.flakeArray);
}

void SnowFrames::bindSprites(const std::vector<Sprite>& sprites)
{
    Slot& slot = current();
    upload(GL_ARRAY_BUFFER, slot.sprites, slot.spriteBytes, sprites.data(), sprites.size() * sizeof(Sprite));
    m_gl->glBindVertexArray(slot.spriteArray);
}

void SnowFrames::finish()
{
    m_gl->glBindVertexArray(0);
    m_gl->glBindTexture(GL_TEXTURE_BUFFER, 0);
    current().fence = m_gl->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    m_next = (m_current + 1) % slots;
    m_current = -1;
}

void SnowFrames::release()
{
    if (!m_gl)
        return;
    QOpenGLFunctions_3_3_Core& gl = *m_gl;
    for (Slot& slot : m_slots) {
        if (slot.fence)
            gl.glDeleteSync(slot.fence);
        const GLuint buffers[] = {slot.frame, slot.flakes, slot.sprites, slot.data};
        gl.glDeleteBuffers(4, buffers);
        gl.glDeleteTextures(1, &slot.dataTexture);
        const GLuint arrays[] = {slot.flakeArray, slot.spriteArray};
        gl.glDeleteVertexArrays(2, arrays);
        slot = Slot{};
    }
    gl.glDeleteVertexArrays(1, &m_emptyArray);
    m_emptyArray = 0;
    if (m_ownPrograms)
        m_ownPrograms->release(gl);
    m_ownPrograms.reset();
    m_programs = nullptr;
    m_gl = nullptr;
    m_context = nullptr;
    m_current = -1;
}

} // namespace nivola
