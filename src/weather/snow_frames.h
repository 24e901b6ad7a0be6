#pragma once

#include "weather/snow_field.h"
#include "weather/snow_flake.h"
#include "weather/snow_programs.h"
#include "weather/sprite.h"

#include <QOpenGLFunctions_3_3_Core>
#include <array>
#include <optional>
#include <vector>

class QOpenGLContext;

namespace nivola {

class SnowRenderer;

// The scene every program reads: the drawable in points, pixels per point, and the renderer's
// clock (seconds since it was made).
struct SnowScene {
    float width;
    float height;
    float scale;
    float time;
};
static_assert(sizeof(SnowScene) == 16);

// The uniform block "Frame" as std140 lays it out: the scene, then the falling flakes' weather.
struct SnowFrameBlock {
    SnowScene scene;
    SnowField::Weather weather;
    float padding[3]; // std140 rounds a block up to a multiple of 16 bytes
};
static_assert(sizeof(SnowFrameBlock) == 48);
static_assert(offsetof(SnowFrameBlock, weather) == 16);

// One drift as the drift programs read it from the data buffer, ten floats: where its quad
// stands, its columns, and where its column heights and occluders lie in the same buffer.
struct SnowDriftRecord {
    float originX;
    float originY;
    float columnWidth;
    float count;
    float bottom;
    float top;
    float occluders;
    float shown;
    float columns; // index of its first surface height; its bed heights follow
    float occluderStart; // index of its first occluder (four floats each)
};
static_assert(sizeof(SnowDriftRecord) == 10 * sizeof(float));

// One layer's ring of three per-frame buffer sets. A frame takes the next set once the GPU is
// done with it (a fence), is staged into plain memory under the loop lock, and is uploaded and
// drawn from there without it. Its GL objects belong to the context of the render thread that
// first acquires it; only that thread uses it.
class SnowFrames {
public:
    static constexpr int kSlots = 3;

    explicit SnowFrames(const SnowRenderer& renderer);
    SnowFrames(const SnowFrames&) = delete;
    SnowFrames& operator=(const SnowFrames&) = delete;

    // Takes the next buffer set for a frame, waiting a short time at most for the GPU to finish
    // with it; false when it is still busy (the frame is dropped) or drawing is impossible.
    // Render thread, its context current, without the loop lock.
    bool acquire();
    // Deletes the GL objects. Render thread, its context current, before the context goes.
    void release();

private:
    friend class SnowRenderer;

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
    // Uploads `bytes` into `buffer`, growing it by half again when it is too small.
    void upload(GLenum target, GLuint buffer, std::size_t& capacity, const void* bytes, std::size_t length);

    const SnowRenderer& m_renderer;

    // What the frame shows, staged by the renderer under the loop lock.
    SnowFrameBlock m_block{};
    std::vector<SnowFlake> m_flakes;
    std::vector<Sprite> m_sprites;
    std::vector<float> m_data; // drift records first, then columns and occluders
    int m_drifts = 0;
    bool m_staged = false;

    // GL state of the render thread's context.
    QOpenGLContext* m_context = nullptr;
    QOpenGLFunctions_3_3_Core* m_gl = nullptr;
    const SnowPrograms* m_programs = nullptr;
    std::optional<SnowPrograms> m_ownPrograms; // when the context cannot share the renderer's
    bool m_failed = false;
    GLuint m_emptyArray = 0; // drift quads come from the vertex index alone
    std::array<Slot, kSlots> m_slots{};
    int m_next = 0;
    int m_current = -1; // the acquired set, until it is drawn
};

} // namespace nivola
