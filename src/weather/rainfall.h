#pragma once

#include "weather/falling.h"
#include "weather/rain_field.h"
#include "weather/rain_frame.h"
#include "weather/rain_renderer.h"

#include <memory>

namespace nivola {

// Rain: a screen's RainField drawn by the shared RainRenderer into the main panel. Its lightning
// and rainbow follow the switches; the snow's settings mean nothing to it.
class Rainfall final : public Falling {
public:
    Rainfall(std::unique_ptr<RainField> field, const RainRenderer& renderer);

    QOpenGLContext* device() const override { return m_renderer.device(); }
    void setShare(float share) override { m_field->setDropShare(share); }
    void update(std::optional<Vec2> cursor, float dt) override { m_field->update(cursor, dt); }
    void setLedges(const std::vector<SnowSurface>& surfaces, bool early, float dt) override;
    bool nextFrame() override { return m_frames.acquire(); }
    void stage(float scale) override { RainRenderer::stage(*m_field, scale, m_staged); }
    void draw(QSize pixels) override { m_renderer.draw(m_staged, m_frames, pixels); }
    void releaseFrames() override { m_frames.release(); }
    void setLightning(bool lightning) override { m_field->setLightning(lightning); }
    void strike(float x, float y, float size) override { m_field->strike({x, y}, size); }
    void setRainbow(bool rainbow) override { m_field->setRainbow(rainbow); }

    RainField& field() { return *m_field; }
    const RainField& field() const { return *m_field; }

private:
    std::unique_ptr<RainField> m_field;
    const RainRenderer& m_renderer;
    RainRenderer::Frames m_frames;
    RainFrame m_staged;
};

} // namespace nivola
