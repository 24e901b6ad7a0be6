#pragma once

#include "weather/falling.h"
#include "weather/firefly_field.h"
#include "weather/firefly_frame.h"
#include "weather/firefly_renderer.h"

#include <memory>

namespace nivola {

// Fireflies: a screen's FireflyField drawn by the shared FireflyRenderer. The flies ignore the
// window tops, lightning, the rainbow and the snow's settings.
class Glow final : public Falling {
public:
    Glow(std::unique_ptr<FireflyField> field, const FireflyRenderer& renderer);

    QOpenGLContext* device() const override { return m_renderer.device(); }
    // The number of flies follows the share at once.
    void setShare(float share) override;
    void update(std::optional<Vec2> cursor, float dt) override { m_field->update(cursor, dt); }
    void setLedges(const std::vector<SnowSurface>&, bool, float) override { }
    bool nextFrame() override { return m_frames.acquire(); }
    void stage(float /*scale*/) override { FireflyRenderer::stage(*m_field, m_staged); }
    void draw(QSize pixels) override { m_renderer.draw(m_staged, m_frames, pixels); }
    void releaseFrames() override { m_frames.release(); }

    const FireflyField& field() const { return *m_field; }

private:
    std::unique_ptr<FireflyField> m_field;
    const FireflyRenderer& m_renderer;
    FireflyRenderer::Frames m_frames;
    FireflyFrame m_staged;
};

} // namespace nivola
