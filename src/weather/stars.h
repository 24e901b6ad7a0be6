#pragma once

#include "weather/field_falling.h"
#include "weather/layer.h"
#include "weather/starfall_field.h"
#include "weather/starfall_painter.h"
#include "weather/starfall_renderer.h"

namespace nivola::weather {

// Starfall: a screen's StarfallField drawn by the shared StarfallRenderer into the main panel, or
// painted by the processor.
// The snow's switches and strikes mean nothing to it.
class Stars final : public FieldFalling<StarfallField, StarfallRenderer> {
public:
    using FieldFalling::FieldFalling;

    void setShare(float share) override { m_field->setShare(share); }
    void setLedges(const std::vector<SnowLedge>& ledges, bool /*early*/, float /*dt*/) override
    {
        m_field->setLedges(ledges);
    }
    void paintMoving(PaintedFalling::Panel /*panel*/, PixelWords target, PaintedSquares& painted) const override
    {
        paintStarfall(m_staged, m_scale, target, painted);
    }
};

} // namespace nivola::weather
