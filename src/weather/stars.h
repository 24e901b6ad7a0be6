#pragma once

#include "weather/falling.h"
#include "weather/starfall_field.h"
#include "weather/starfall_renderer.h"

#include <memory>

namespace nivola {

// Starfall: a screen's StarfallField drawn by the shared StarfallRenderer into the main panel.
// The snow's switches and strikes mean nothing to it.
class Stars final : public Falling {
public:
    Stars(std::unique_ptr<StarfallField> field, const StarfallRenderer& renderer);

    QOpenGLContext* device() const override { return m_renderer.device(); }
    void setShare(float share) override { m_field->setShare(share); }
    void update(std::optional<Vec2> cursor, float dt) override { m_field->update(cursor, dt); }
    void setLedges(const std::vector<SnowSurface>& surfaces, bool, float) override { m_field->setLedges(surfaces); }
    bool nextFrame() override { return m_frames.acquire(); }
    void stage(float) override { StarfallRenderer::stage(*m_field, m_staged); }
    void draw(QSize pixels) override { m_renderer.draw(m_staged, m_frames, pixels); }
    void releaseFrames() override { m_frames.release(); }

    StarfallField& field() { return *m_field; }

private:
    std::unique_ptr<StarfallField> m_field;
    const StarfallRenderer& m_renderer;
    StarfallRenderer::Frames m_frames;
    StarfallRenderer::Frame m_staged;
};

} // namespace nivola
