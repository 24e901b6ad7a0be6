/*
 * Cycles a panel's frames through three sets of GPU buffers, so that new data is not written into
 * a set the GPU may still be reading. A frame runs acquire, begin, then bindBlock and the stream
 * binds around its draws, and finish, which fences the set and steps to the next. The first
 * acquire creates the GL objects in the current context, and release deletes them there. bindLast
 * can bind the last finished set again without uploading.
 */
#include "weather/gl_ring.h"

#include "weather/gl_device.h"
#include "weather/layer.h"
#include "weather/weather_log.h"

#include <QOpenGLContext>
#include <QOpenGLVersionFunctionsFactory>
#include <algorithm>

namespace nivola::weather {

namespace {

// How long a frame waits for the GPU to finish with its buffer set before it is dropped.
constexpr GLuint64 busyWaitNanoseconds = 20'000'000;
// A buffer is made at least this large, and half again as large as it needs to be.
constexpr std::size_t leastBufferBytes = 4096;
// Spare room means that a stream growing a little each frame does not need new storage every time.
constexpr double bufferGrowth = 1.5;

// Vertex and instance records are both read as vertex attributes and share one target; only plain
// floats are read through a texture.
GLenum targetOf(GlStream::Kind kind)
{
    return kind == GlStream::Kind::floats ? GL_TEXTURE_BUFFER : GL_ARRAY_BUFFER;
}

} // namespace

// Makes no GL call, so no context is needed yet. The programs are kept by reference and must
// outlive the ring.
GlRing::GlRing(const GlPrograms& programs, std::vector<GlStream> streams, std::size_t blockBytes)
    : m_shared(programs)
    , m_streams(std::move(streams))
    , m_blockBytes(blockBytes)
{
}

bool GlRing::acquire()
{
    if (!prepare())
        return false;
    Slot& slot = m_slots[std::size_t(m_next)];
    // A set that has not been drawn from since it was made has no fence and is taken without
    // waiting.
    if (slot.fence) {
        // The flush bit sends pending commands on to the GPU; without it the fence itself might
        // still be queued and the wait could not end early.
        const GLenum waited = m_gl->glClientWaitSync(slot.fence, GL_SYNC_FLUSH_COMMANDS_BIT, busyWaitNanoseconds);
        // On a timeout the fence and m_next stay as they are, so the next acquire waits for the
        // same set again.
        if (waited == GL_TIMEOUT_EXPIRED)
            return false;
        m_gl->glDeleteSync(slot.fence);
        slot.fence = nullptr;
    }
    m_current = m_next;
    return true;
}

bool GlRing::prepare()
{
    // Either outcome is remembered: the setup runs once, and a failed one is not tried again for
    // each frame.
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
    // Program ids mean something only within their share group, so the device's ids may be used
    // here only if the contexts share.
    if (QOpenGLContext::areSharing(m_context, m_shared.device().context())) {
        m_programs = &m_shared.ids();
    } else {
        // The driver would not share the device's context: this one builds its own programs.
        qCInfo(lcWeather) << "a render context without the shared programs builds its own";
        std::optional<std::vector<GLuint>> own = GlPrograms::build(*m_gl, m_shared.sources());
        if (!own) {
            m_failed = true;
            return false;
        }
        m_ownPrograms = std::move(*own);
        m_programs = &m_ownPrograms;
    }
    // The core profile does not draw without a vertex array bound, even when the shader reads no
    // attributes. This one serves those draws.
    m_gl->glGenVertexArrays(1, &m_emptyArray);
    for (Slot& slot : m_slots)
        makeSlot(slot);
    return true;
}

void GlRing::makeSlot(Slot& slot)
{
    QOpenGLFunctions_3_3_Core& gl = *m_gl;
    gl.glGenBuffers(1, &slot.frame);
    gl.glBindBuffer(GL_UNIFORM_BUFFER, slot.frame);
    // Reserves storage without filling it. The size stays fixed, which is why bindBlock cuts its
    // data to m_blockBytes.
    gl.glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(m_blockBytes), nullptr, GL_STREAM_DRAW);
    gl.glBindBuffer(GL_UNIFORM_BUFFER, 0);

    slot.streams.resize(m_streams.size());
    for (std::size_t i = 0; i < m_streams.size(); ++i) {
        const GlStream& stream = m_streams[i];
        Buffer& buffer = slot.streams[i];
        gl.glGenBuffers(1, &buffer.buffer);
        // A length of 0 still allocates the least storage. The texture and the vertex array made
        // below refer to the buffer object by name, so they remain valid when upload later gives
        // it larger storage.
        upload(targetOf(stream.kind), buffer, nullptr, 0);
        if (stream.kind == GlStream::Kind::floats) {
            gl.glGenTextures(1, &buffer.texture);
            gl.glBindTexture(GL_TEXTURE_BUFFER, buffer.texture);
            gl.glTexBuffer(GL_TEXTURE_BUFFER, GL_R32F, buffer.buffer);
            gl.glBindTexture(GL_TEXTURE_BUFFER, 0);
            continue;
        }
        gl.glGenVertexArrays(1, &buffer.array);
        gl.glBindVertexArray(buffer.array);
        // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of the
        // call, so this bind must come before the loop.
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer.buffer);
        GLuint location = 0;
        for (const GlAttribute& attribute : stream.attributes) {
            gl.glEnableVertexAttribArray(location);
            gl.glVertexAttribPointer(location, attribute.floats, GL_FLOAT, GL_FALSE, stream.stride,
                reinterpret_cast<const void*>(attribute.offset)); // NOLINT: GL takes offsets as pointers
            // Divisor 1 moves the attribute on once per instance instead of once per vertex.
            if (stream.kind == GlStream::Kind::instances)
                gl.glVertexAttribDivisor(location, 1);
            ++location;
        }
        gl.glBindVertexArray(0);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

void GlRing::upload(GLenum target, Buffer& buffer, const void* bytes, std::size_t length)
{
    m_gl->glBindBuffer(target, buffer.buffer);
    // The second test makes the first call allocate even for no data. A request of 100 bytes is
    // raised to 4096 and gets 6144; a later one of 8000 no longer fits and gets 12000. Storage
    // never shrinks before release.
    if (buffer.bytes < length || buffer.bytes == 0) {
        buffer.bytes = std::size_t(bufferGrowth * double(std::max(length, leastBufferBytes)));
        m_gl->glBufferData(target, GLsizeiptr(buffer.bytes), nullptr, GL_STREAM_DRAW);
    }
    // An empty vector may hand over a null pointer, so nothing is copied; the buffer is still
    // bound by the caller's next step.
    if (length > 0)
        m_gl->glBufferSubData(target, 0, GLsizeiptr(length), bytes);
    m_gl->glBindBuffer(target, 0);
}

void GlRing::begin(QSize pixels)
{
    m_gl->glViewport(0, 0, pixels.width(), pixels.height());
    m_gl->glClearColor(0, 0, 0, 0);
    m_gl->glClear(GL_COLOR_BUFFER_BIT);
    m_gl->glEnable(GL_BLEND);
    m_gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // premultiplied alpha
}

void GlRing::bindBlock(const void* bytes, std::size_t length)
{
    const Slot& slot = current();
    m_gl->glBindBuffer(GL_UNIFORM_BUFFER, slot.frame);
    // Data longer than the block is cut off, because writing past the storage is a GL error.
    m_gl->glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(std::min(length, m_blockBytes)), bytes);
    m_gl->glBindBuffer(GL_UNIFORM_BUFFER, 0);
    m_gl->glBindBufferBase(GL_UNIFORM_BUFFER, GlPrograms::frameBinding, slot.frame);
}

void GlRing::bindStream(std::size_t index, const void* bytes, std::size_t length)
{
    Buffer& buffer = current().streams[index];
    upload(targetOf(m_streams[index].kind), buffer, bytes, length);
    bindBuffer(index, buffer);
}

void GlRing::bindBuffer(std::size_t index, const Buffer& buffer)
{
    if (m_streams[index].kind == GlStream::Kind::floats) {
        // The texture has to land on the unit that the programs' "data" sampler was set to when
        // they were built.
        m_gl->glActiveTexture(GL_TEXTURE0 + GlPrograms::dataUnit);
        m_gl->glBindTexture(GL_TEXTURE_BUFFER, buffer.texture);
        m_gl->glBindVertexArray(m_emptyArray);
    } else {
        m_gl->glBindVertexArray(buffer.array);
    }
}

void GlRing::bindNothing()
{
    m_gl->glBindVertexArray(m_emptyArray);
}

void GlRing::finish()
{
    m_gl->glUseProgram(0);
    m_gl->glBindVertexArray(0);
    m_gl->glBindTexture(GL_TEXTURE_BUFFER, 0);
    // The fence must follow the frame's draws in the command stream, since it signals once
    // everything before it is done.
    current().fence = m_gl->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    m_last = m_current;
    // The sets are used in the order 0, 1, 2, 0, so a set comes round again after two other
    // frames.
    m_next = (m_current + 1) % slots;
    m_current = -1;
}

// The set keeps its contents until acquire comes round to it and new data is uploaded. finish has
// unset the program, so the caller must choose one again before drawing.
void GlRing::bindLast(std::size_t index)
{
    const Slot& slot = m_slots[std::size_t(m_last)];
    m_gl->glBindBufferBase(GL_UNIFORM_BUFFER, GlPrograms::frameBinding, slot.frame);
    bindBuffer(index, slot.streams[index]);
}

void GlRing::release()
{
    // Without GL functions there is nothing to delete, which also makes a second call do nothing.
    if (!m_gl)
        return;
    QOpenGLFunctions_3_3_Core& gl = *m_gl;
    for (Slot& slot : m_slots) {
        if (slot.fence)
            gl.glDeleteSync(slot.fence);
        gl.glDeleteBuffers(1, &slot.frame);
        for (Buffer& buffer : slot.streams) {
            gl.glDeleteBuffers(1, &buffer.buffer);
            if (buffer.texture)
                gl.glDeleteTextures(1, &buffer.texture);
            if (buffer.array)
                gl.glDeleteVertexArrays(1, &buffer.array);
        }
        // The reset clears the ids and the recorded sizes, so a later acquire makes the objects
        // afresh in whichever context is current then.
        slot = Slot{};
    }
    gl.glDeleteVertexArrays(1, &m_emptyArray);
    m_emptyArray = 0;
    // Holds only programs this ring built itself. With shared programs the list is empty, and the
    // device's stay untouched.
    GlPrograms::release(gl, m_ownPrograms);
    m_programs = nullptr;
    m_gl = nullptr;
    m_context = nullptr;
    m_current = -1;
    m_last = -1;
}

} // namespace nivola::weather
