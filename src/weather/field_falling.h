#pragma once

#include "weather/falling.h"
#include "weather/layer.h"

#include <memory>

namespace nivola::weather {

// A weather of one panel: a screen's `Field` drawn by the shared `Renderer` of its kind, through
// a ring of frames of its own. The weathers beside snow are this and what their field takes
// besides (its share, the window tops, rain's switches).
template <typename Field, typename Renderer>
class FieldFalling : public Falling {
public:
    FieldFalling(std::unique_ptr<Field> field, const Renderer& renderer)
        : m_field(std::move(field))
        , m_renderer(renderer)
        , m_frames(renderer)
    {
    }

    QOpenGLContext* device() const override { return m_renderer.device(); }
    void update(std::optional<Vec2> cursor, float dt) override { m_field->update(cursor, dt); }
    bool nextFrame() override { return m_frames.acquire(); }
    // Most fields are drawn in points whatever the scale; a renderer that works from pixels
    // takes it.
    void stage(float scale) override
    {
        if constexpr (requires { Renderer::stage(*m_field, scale, m_staged); })
            Renderer::stage(*m_field, scale, m_staged);
        else
            Renderer::stage(*m_field, m_staged);
    }
    void draw(QSize pixels) override { m_renderer.draw(m_staged, m_frames, pixels); }
    void releaseFrames() override { m_frames.release(); }

    Field& field() { return *m_field; }
    const Field& field() const { return *m_field; }

protected:
    std::unique_ptr<Field> m_field;
    const Renderer& m_renderer;
    typename Renderer::Frames m_frames;
    typename Renderer::Frame m_staged;
};

} // namespace nivola::weather
