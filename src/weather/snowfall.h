#pragma once

#include "weather/drift_sparkles.h"
#include "weather/falling.h"
#include "weather/layer.h"
#include "weather/snow_field.h"
#include "weather/snow_frame.h"
#include "weather/snow_renderer.h"

#include <memory>
#include <optional>

namespace nivola::weather {

// Snow: a screen's SnowField drawn by the shared SnowRenderer, into the main panel and, while
// the weather is split, the above panel (the snow lying on window tops and the Dock, drawn in
// front of the windows). It follows the window the user drags.
class Snowfall final : public Falling,
                       public DrawingOver,
                       public PaintedPieces,
                       public SplitFalling,
                       public DragFollowing,
                       public SnowSwitches,
                       public PaintedFalling {
public:
    // The snow field's density is this many times the share it is given.
    static constexpr float shareFactor = 1.25F;

    Snowfall(std::unique_ptr<SnowField> field, const SnowRenderer& renderer);
    // Snow painted by the processor alone (PaintedFalling), with no renderer and no device.
    explicit Snowfall(std::unique_ptr<SnowField> field);

    QOpenGLContext* device() const override { return m_renderer ? m_renderer->device() : nullptr; }
    void setShare(float share) override { m_field->setFlakeShare(share * shareFactor); }
    void update(std::optional<Vec2> cursor, float dt) override { m_field->update(cursor, dt); }
    void setLedges(const std::vector<SnowLedge>& ledges, bool early, float dt) override;
    bool nextFrame() override { return m_main.ring && m_main.ring->acquire(); }
    void stage(float scale) override;
    void draw(QSize pixels) override { drawPanel(m_main, pixels); }
    std::optional<QRegion> drawOver(QSize pixels) override { return drawPanelOver(m_main, pixels); }
    void setPiecesApart(bool apart) override { m_piecesApart = apart; }
    void paintPieces(PixelWords target, PaintedSquares& painted) const override;
    void releaseFrames() override { release(m_main); }
    void setGroundShown(bool shown) override { m_field->setGroundShown(shown); }
    void setKeepClear(bool clear) override { m_field->setKeepClear(clear); }
    void setDeeper(bool deeper) override { m_field->setDeeper(deeper); }
    void setShakeOff(bool shake) override { m_field->setShakeOff(shake); }

    void setSplit(bool split) override { m_split = split; }
    void setLifted(bool lifted) override { m_lifted = lifted; }
    bool aboveBare() const override;
    bool nextAboveFrame() override { return m_above.ring && m_above.ring->acquire(); }
    void stageAbove(float scale) override { stagePanel(m_above, aboveParts(), scale); }
    std::optional<QRegion> aboveArea() const override;
    void drawAbove(QSize pixels) override { drawPanel(m_above, pixels); }
    std::optional<QRegion> drawAboveOver(QSize pixels) override { return drawPanelOver(m_above, pixels); }
    void releaseAboveFrames() override { release(m_above); }

    void stagePainted(PaintedFalling::Panel which, float scale) override;
    QRegion paintStill(PaintedFalling::Panel which, PixelWords target, bool fresh, const PixelWords* under) override;
    void paintMoving(PaintedFalling::Panel which, PixelWords target, PaintedSquares& painted) const override;

    void track(std::uint32_t id, const QRectF& frame, double readAt, double target) override;

    SnowField& field() { return *m_field; }
    const SnowField& field() const { return *m_field; }
    // True while an above panel takes the snow lying on window tops. Under the lock.
    bool split() const { return m_split; }
    // The lying snow is drawn above the Dock. Under the lock.
    bool lifted() const { return m_lifted; }

    // The parts the main panel draws: everything unless split; split, the ground, the flakes and
    // the loose snow, or, lifted too, the falling flakes alone.
    int mainParts() const;
    // The parts the above panel draws: the ledge drifts, or while lifted the ground, the
    // ledge drifts and the loose snow as well.
    int aboveParts() const;

private:
    // One panel's frames: the ring of buffer sets and what its next frame shows.
    struct Panel {
        explicit Panel(const SnowRenderer* renderer)
        {
            if (renderer)
                ring.emplace(*renderer);
        }
        std::optional<SnowRenderer::Frames> ring; // none where the processor paints the frames
        SnowFrame staged;
        SnowFrame pieces; // the flakes and loose snow left out of `staged`, to be painted
        SnowKept kept; // what the panel's framebuffer holds; render thread
        DriftSparkles sparkles; // where the painted panel's sparkles are
    };

    static void release(Panel& panel);
    Panel& panel(PaintedFalling::Panel which) { return which == PaintedFalling::Panel::main ? m_main : m_above; }
    const Panel& panel(PaintedFalling::Panel which) const
    {
        return which == PaintedFalling::Panel::main ? m_main : m_above;
    }
    void stagePanel(Panel& panel, int parts, float scale) const;
    void drawPanel(Panel& panel, QSize pixels) const;
    // Draws over the frame the panel drew last; what changed as SnowRenderer::drawOver says.
    std::optional<QRegion> drawPanelOver(Panel& panel, QSize pixels) const;

    std::unique_ptr<SnowField> m_field;
    const SnowRenderer* m_renderer; // none where the processor paints the frames
    Panel m_main;
    Panel m_above;
    bool m_piecesApart = false;
    bool m_split = false;
    bool m_lifted = false;
};

} // namespace nivola::weather
