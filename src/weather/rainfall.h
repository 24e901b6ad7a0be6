#pragma once

#include "weather/field_falling.h"
#include "weather/layer.h"
#include "weather/rain_field.h"
#include "weather/rain_painter.h"
#include "weather/rain_renderer.h"
#include "weather/rain_sky.h"

namespace nivola::weather {

// Rain: a screen's RainField drawn by the shared RainRenderer into the main panel, or painted by
// the processor: the sky (the rainbow and the flash) as what stays put, the ripples and strokes
// as its moving pieces. Its lightning and rainbow follow the switches; the snow's settings mean
// nothing to it.
class Rainfall final : public FieldFalling<RainField, RainRenderer>, public RainSwitches {
public:
    using FieldFalling::FieldFalling;

    void setShare(float share) override { m_field->setDropShare(share); }
    void setLedges(const std::vector<SnowLedge>& ledges, bool early, float dt) override
    {
        m_field->setLedges(ledges, early, dt);
    }
    void setLightning(bool lightning) override { m_field->setLightning(lightning); }
    void strike(float x, float y, float size) override { m_field->strike({x, y}, size); }
    void setRainbow(bool rainbow) override { m_field->setRainbow(rainbow); }

    QRegion paintStill(PaintedFalling::Panel /*panel*/, PixelWords target, bool fresh, const PixelWords* under) override
    {
        return m_sky.paint(m_staged, target, fresh, under);
    }
    void paintMoving(PaintedFalling::Panel /*panel*/, PixelWords target, PaintedSquares& painted) const override
    {
        paintRainPieces(m_staged, target, painted);
    }

private:
    RainSky m_sky; // render thread
};

} // namespace nivola::weather
