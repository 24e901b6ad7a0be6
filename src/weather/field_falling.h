#pragma once

#include "weather/falling.h"
#include "weather/layer.h"

#include <QRect>
#include <memory>
#include <optional>

namespace nivola::weather {

// A weather of one panel: a screen's `Field` drawn by the shared `Renderer` of its kind, through
// a ring of frames of its own, or painted by the processor alone (PaintedFalling), with no
// renderer and no device. The weathers beside snow are this and what their field takes besides
// (its share, the window tops, rain's switches) and how their pieces are painted.
template <typename Field, typename Renderer>
class FieldFalling : public Falling, public PaintedFalling {
public:
    FieldFalling(std::unique_ptr<Field> field, const Renderer& renderer)
        : m_field(std::move(field))
        , m_renderer(&renderer)
    {
        m_frames.emplace(renderer);
    }
    explicit FieldFalling(std::unique_ptr<Field> field)
        : m_field(std::move(field))
    {
    }

    QOpenGLContext* device() const override { return m_renderer ? m_renderer->device() : nullptr; }
    void update(std::optional<Vec2> cursor, float dt) override { m_field->update(cursor, dt); }
    bool nextFrame() override { return m_frames && m_frames->acquire(); }
    // Most fields are drawn in points whatever the scale; a renderer that works from pixels
    // takes it.
    void stage(float scale) override
    {
        m_scale = scale;
        if constexpr (requires { Renderer::stage(*m_field, scale, m_staged); })
            Renderer::stage(*m_field, scale, m_staged);
        else
            Renderer::stage(*m_field, m_staged);
    }
    void draw(QSize pixels) override
    {
        if (m_frames)
            m_renderer->draw(m_staged, *m_frames, pixels);
    }
    void releaseFrames() override
    {
        if (m_frames)
            m_frames->release();
    }

    // One panel only; what it shows moves, so it has nothing of its own that stays put.
    void stagePainted(PaintedFalling::Panel /*panel*/, float scale) override { stage(scale); }
    QRegion paintStill(
        PaintedFalling::Panel /*panel*/, PixelWords target, bool fresh, const PixelWords* /*under*/) override
    {
        return fresh ? QRegion(QRect(QPoint(0, 0), target.pixels)) : QRegion();
    }

    Field& field() { return *m_field; }
    const Field& field() const { return *m_field; }

protected:
    std::unique_ptr<Field> m_field;
    const Renderer* m_renderer = nullptr; // none where the processor paints the frames
    std::optional<typename Renderer::Frames> m_frames;
    typename Renderer::Frame m_staged;
    float m_scale = 1; // pixels per point of the frame staged
};

} // namespace nivola::weather
