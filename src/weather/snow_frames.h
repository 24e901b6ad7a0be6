#pragma once

#include "weather/snow_frame.h"
#include "weather/snow_programs.h"

#include <QOpenGLFunctions_3_3_Core>
#include <array>
#include <optional>
#include <vector>

class QOpenGLContext;

namespace nivola {

class SnowRenderer;

// One panel's ring of three per-frame buffer sets on the GPU. A frame takes the next set once
// the GPU is done with it (a fence), uploads what it shows into it and draws from it; the set is
// fenced again once drawn. Its GL objects belong to the context of the render thread that first
// acquires it; only that thread uses it, without the loop lock.
class SnowFrames {
public:
    static constexpr int slots = 3;

    explicit SnowFrames(const SnowRenderer& renderer);
    SnowFrames(const SnowFrames&) = delete;
    SnowFrames& operator=(const SnowFrames&) = delete;

    // Takes the next buffer set for a frame, waiting a short time at most for the GPU to finish
    // with it; false when it is still busy (the frame is dropped) or drawing is impossible.
    // Render thread, its context current.
    bool acquire();
    // Deletes the GL objects. Render thread, its context current, before the context goes.
    void release();

    // For drawing into the acquired set, its context current:
    // The context's GL functions; null before the first acquire and where drawing is impossible.
    QOpenGLFunctions_3_3_Core* gl() const { return m_gl; }
    // The snow programs as this context sees them.
    const SnowPrograms& programs() const { return *m_programs; }
    // A set is acquired and not yet finished.
    bool acquired() const { return m_current >= 0; }
    // Uploads the frame's constants and binds them as the "Frame" block.
    void bindBlock(const SnowFrameBlock& block);
    // Uploads the drift records with their columns and occluders, binds them as the drift
    // programs' data and binds a vertex array that feeds nothing (drift quads come from the
    // vertex index alone).
    void bindDrifts(const std::vector<float>& data);
    // Uploads the flake records and binds their vertex array.
    void bindFlakes(const std::vector<SnowFlake>& flakes);
    // Uploads the sprite records and binds their vertex array.
    void bindSprites(const std::vector<Sprite>& sprites);
    // Fences the drawn set and moves on to the next.
    void finish();

private:
    struct Slot {
        GLuint frame = 0; // uniform buffer: SnowFrameBlock
        GLuint flakes = 0; // vertex buffer: SnowFlake records
        GLuint sprites = 0; // vertex buffer: Sprite records
        GLuint data = 0; // drift records, column heights, occluders
        GLuint dataTexture = 0; // the data as a buffer texture of floats
        GLuint flakeArray = 0;
        GLuint spriteArray = 0;
        std::size_t flakeBytes = 0;
        std::size_t spriteBytes = 0;
        std::size_t dataBytes = 0;
        GLsync fence = nullptr; // the GPU is done with the set once this signals
    };

    bool prepare();
    void makeSlot(Slot& slot);
    Slot& current() { return m_slots[std::size_t(m_current)]; }
    // Uploads `bytes` into `buffer`, growing it by half again when it is too small.
    void upload(GLenum target, GLuint buffer, std::size_t& capacity, const void* bytes, std::size_t length);

    const SnowRenderer& m_renderer;

    // GL state of the render thread's context.
    QOpenGLContext* m_context = nullptr;
    QOpenGLFunctions_3_3_Core* m_gl = nullptr;
    const SnowPrograms* m_programs = nullptr;
    std::optional<SnowPrograms> m_ownPrograms; // when the context cannot share the renderer's
    bool m_failed = false;
    GLuint m_emptyArray = 0;
    std::array<Slot, slots> m_slots{};
    int m_next = 0;
    int m_current = -1; // the acquired set, until it is finished
};

} // namespace nivola
