#pragma once

#include "weather/gl_programs.h"
#include "weather/layer.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QSize>
#include <array>
#include <cstddef>
#include <type_traits>
#include <vector>

class QOpenGLContext;

namespace nivola::weather {

// One float attribute of a stream's records: how many floats, at which byte offset. A stream's
// attributes take the shader locations 0, 1, ... in their order.
struct GlAttribute {
    GLint floats;
    std::size_t offset;
};

// One kind of record a renderer uploads every frame.
struct GlStream {
    enum class Kind {
        vertices, // one record per vertex
        instances, // one record per instance of an instanced draw
        floats, // plain floats, read through the buffer texture "data"
    };
    Kind kind = Kind::vertices;
    GLsizei stride = 0;
    std::vector<GlAttribute> attributes;
};

// One panel's ring of three per-frame buffer sets on the GPU. A frame takes the next set once
// the GPU is done with it (a fence), uploads what it shows into it and draws from it; the set is
// fenced again once drawn. Its GL objects belong to the context of the render thread that first
// acquires it; only that thread uses it, without the loop lock.
class GlRing {
public:
    static constexpr int slots = 3;

    // `blockBytes` is the size of the "Frame" uniform block every set holds.
    GlRing(const GlPrograms& programs, std::vector<GlStream> streams, std::size_t blockBytes);
    GlRing(const GlRing&) = delete;
    GlRing& operator=(const GlRing&) = delete;

    // Takes the next buffer set for a frame, waiting a short time at most for the GPU to finish
    // with it; false when it is still busy (the frame is dropped) or drawing is impossible.
    // Render thread, its context current.
    bool acquire();
    // Deletes the GL objects. Render thread, its context current, before the context goes.
    void release();

    // For drawing into the acquired set, its context current:
    // The context's GL functions; null before the first acquire and where drawing is impossible.
    QOpenGLFunctions_3_3_Core* gl() const { return m_gl; }
    // Program `index` (in the order of its source) as this context sees it.
    GLuint program(std::size_t index) const { return (*m_programs)[index]; }
    // A set is acquired and not yet finished.
    bool acquired() const { return m_current >= 0; }
    // Sets the viewport to `pixels`, clears it to transparent and turns on premultiplied blending.
    void begin(QSize pixels);
    // Uploads the frame's constants and binds them as the "Frame" block.
    template <typename Block>
    void bindBlock(const Block& block)
    {
        static_assert(std::is_trivially_copyable_v<Block>);
        bindBlock(&block, sizeof block);
    }
    void bindBlock(const void* bytes, std::size_t length);
    // Uploads the records of stream `index` and binds them: their vertex array, or for a float
    // stream its buffer texture on the "data" unit with an empty vertex array.
    template <typename Record>
    void bindStream(std::size_t index, const std::vector<Record>& records)
    {
        static_assert(std::is_trivially_copyable_v<Record>);
        bindStream(index, records.data(), records.size() * sizeof(Record));
    }
    void bindStream(std::size_t index, const void* bytes, std::size_t length);
    // Binds a vertex array that feeds nothing, for draws whose vertices come from gl_VertexID.
    void bindNothing();
    // Fences the drawn set and moves on to the next.
    void finish();
    // Whether a set was drawn from since the GL objects were made.
    bool hasLast() const { return m_last >= 0; }
    // Binds the "Frame" block and the records of stream `index` of the set last drawn from, as
    // they were, uploading nothing. Only with `hasLast`.
    void bindLast(std::size_t index);

private:
    struct Buffer {
        GLuint buffer = 0;
        GLuint array = 0; // vertex and instance streams
        GLuint texture = 0; // float streams
        std::size_t bytes = 0;
    };
    struct Slot {
        GLuint frame = 0; // uniform buffer: the "Frame" block
        std::vector<Buffer> streams;
        GLsync fence = nullptr; // the GPU is done with the set once this signals
    };

    bool prepare();
    void makeSlot(Slot& slot);
    Slot& current() { return m_slots[std::size_t(m_current)]; }
    void bindBuffer(std::size_t index, const Buffer& buffer);
    // Uploads `bytes` into `buffer`, growing it by half again when it is too small.
    void upload(GLenum target, Buffer& buffer, const void* bytes, std::size_t length);

    const GlPrograms& m_shared;
    std::vector<GlStream> m_streams;
    std::size_t m_blockBytes;

    // GL state of the render thread's context.
    QOpenGLContext* m_context = nullptr;
    QOpenGLFunctions_3_3_Core* m_gl = nullptr;
    const std::vector<GLuint>* m_programs = nullptr;
    std::vector<GLuint> m_ownPrograms; // when the context cannot share the device's
    bool m_failed = false;
    GLuint m_emptyArray = 0;
    std::array<Slot, slots> m_slots{};
    int m_next = 0;
    int m_current = -1; // the acquired set, until it is finished
    int m_last = -1; // the set last finished
};

} // namespace nivola::weather
