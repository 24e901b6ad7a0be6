#pragma once

#include "weather/falling.h"
#include "weather/snow_field.h"
#include "weather/snow_renderer.h"

#include <memory>

namespace nivola {

// Snow: a screen's SnowField drawn by the shared SnowRenderer, into the main panel and, while
// the weather is split, the above panel (the snow lying on window tops and the Dock, drawn in
// front of the windows).
class Snowfall final : public Falling {
public:
    // The snow field's density is this many times the share it is given.
    static constexpr float kShareFactor = 1.25F;

    Snowfall(std::unique_ptr<SnowField> field, const SnowRenderer& renderer);

    QOpenGLContext* device() const override { return m_renderer.device(); }
    void setShare(float share) override { m_field->setFlakeShare(share * kShareFactor); }
    void update(std::optional<Vec2> cursor, float dt) override { m_field->update(cursor, dt); }
    void setLedges(const std::vector<SnowSurface>& surfaces, bool early, float dt) override;
    bool nextFrame() override { return m_frames.acquire(); }
    void stage(float scale) override;
    void draw(QSize pixels) override { m_renderer.draw(m_frames, pixels); }
    void releaseFrames() override;
    void setGroundShown(bool shown) override { m_field->setGroundShown(shown); }
    void setKeepClear(bool clear) override { m_field->setKeepClear(clear); }
    void setDeeper(bool deeper) override { m_field->setDeeper(deeper); }
    void setShakeOff(bool shake) override { m_field->setShakeOff(shake); }
    void setLightning(bool) override { }
    void strike(float, float, float) override { }
    void setRainbow(bool) override { }

    SnowField& field() { return *m_field; }
    const SnowField& field() const { return *m_field; }

    // True while an above panel takes the snow lying on window tops. Under the lock.
    bool split() const { return m_split; }
    void setSplit(bool split) { m_split = split; }
    // Mirrors SnowScreen::lifted. Under the lock.
    bool lifted() const { return m_lifted; }
    void setLifted(bool lifted) { m_lifted = lifted; }

    // The parts the main panel draws: everything unless split; split, the ground, the flakes and
    // the loose snow, or, lifted too, the falling flakes alone.
    int mainParts() const;
    // The parts the above panel draws: the surface drifts, or while lifted the ground, the
    // surface drifts and the loose snow as well.
    int aboveParts() const;

    // The above panel's frame, in the same three steps as the main one.
    bool nextAboveFrame() { return m_aboveFrames.acquire(); }
    void stageAbove(float scale) { m_renderer.stage(*m_field, m_aboveFrames, aboveParts(), scale); }
    void drawAbove(QSize pixels) { m_renderer.draw(m_aboveFrames, pixels); }

private:
    std::unique_ptr<SnowField> m_field;
    const SnowRenderer& m_renderer;
    SnowRenderer::Frames m_frames;
    SnowRenderer::Frames m_aboveFrames;
    bool m_split = false;
    bool m_lifted = false;
};

} // namespace nivola
