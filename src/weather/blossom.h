#pragma once

#include "weather/falling.h"
#include "weather/sakura_field.h"
#include "weather/sakura_renderer.h"

#include <memory>

namespace nivola {

// Cherry petals or autumn leaves: a screen's SakuraField drawn by the shared SakuraRenderer into
// the main panel. The snow's own switches and the lightning mean nothing here.
class Blossom final : public Falling {
public:
    Blossom(std::unique_ptr<SakuraField> field, const SakuraRenderer& renderer);

    QOpenGLContext* device() const override { return m_renderer.device(); }
    void setShare(float share) override { m_field->setPetalShare(share); }
    void update(std::optional<Vec2> cursor, float dt) override { m_field->update(cursor, dt); }
    void setLedges(const std::vector<SnowSurface>& surfaces, bool early, float dt) override;
    bool nextFrame() override { return m_frames.acquire(); }
    void stage(float /*scale*/) override { SakuraRenderer::stage(*m_field, m_staged); }
    void draw(QSize pixels) override { m_renderer.draw(m_staged, m_frames, pixels); }
    void releaseFrames() override { m_frames.release(); }

    SakuraField& field() { return *m_field; }
    const SakuraField& field() const { return *m_field; }

private:
    std::unique_ptr<SakuraField> m_field;
    const SakuraRenderer& m_renderer;
    SakuraRenderer::Frames m_frames;
    SakuraRenderer::Frame m_staged;
};

} // namespace nivola
