#pragma once

#include "weather/field_falling.h"
#include "weather/layer.h"
#include "weather/lying_sprites.h"
#include "weather/sakura_field.h"
#include "weather/sakura_painter.h"
#include "weather/sakura_renderer.h"

namespace nivola::weather {

// Cherry petals or autumn leaves: a screen's SakuraField drawn by the shared SakuraRenderer into
// the main panel, or painted by the processor: the lying ones as what stays put, under the flying
// ones, which move. The snow's own switches and the lightning mean nothing here.
class Blossom final : public FieldFalling<SakuraField, SakuraRenderer> {
public:
    using FieldFalling::FieldFalling;

    void setShare(float share) override { m_field->setPetalShare(share); }
    void setLedges(const std::vector<SnowLedge>& ledges, bool early, float dt) override
    {
        m_field->setLedges(ledges, early, dt);
    }
    void stagePainted(PaintedFalling::Panel panel, float scale) override
    {
        FieldFalling::stagePainted(panel, scale);
        m_lying.clear();
        m_flying.clear();
        const std::vector<SakuraField::Petal>& petals = m_field->petals();
        for (std::size_t i = 0; i < petals.size(); ++i)
            (petals[i].rest ? m_lying : m_flying).push_back(m_staged.petals[i]);
    }
    QRegion paintStill(PaintedFalling::Panel /*panel*/, PixelWords target, bool fresh, const PixelWords* under) override
    {
        return m_lyingPainted.paint(m_lying, m_staged.kind, m_scale, target, fresh, under);
    }
    void paintMoving(PaintedFalling::Panel /*panel*/, PixelWords target, PaintedSquares& painted) const override
    {
        paintSprites(m_flying, m_staged.kind, m_scale, target, QRect(QPoint(0, 0), target.pixels), &painted);
    }

private:
    // The frame staged, parted into the lying and the flying ones. Render thread.
    std::vector<SakuraSprite> m_lying;
    std::vector<SakuraSprite> m_flying;
    LyingSprites m_lyingPainted;
};

} // namespace nivola::weather
