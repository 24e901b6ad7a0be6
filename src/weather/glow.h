#pragma once

#include "weather/field_falling.h"
#include "weather/firefly_field.h"
#include "weather/firefly_painter.h"
#include "weather/firefly_renderer.h"
#include "weather/layer.h"

namespace nivola::weather {

// Fireflies: a screen's FireflyField drawn by the shared FireflyRenderer, or painted by the
// processor. The flies ignore the window tops, lightning, the rainbow and the snow's settings.
class Glow final : public FieldFalling<FireflyField, FireflyRenderer> {
public:
    using FieldFalling::FieldFalling;

    // The number of flies follows the share at once.
    void setShare(float share) override
    {
        m_field->setShare(share);
        m_field->fitFlies();
    }
    void setLedges(const std::vector<SnowLedge>& /*ledges*/, bool /*early*/, float /*dt*/) override { }
    void paintMoving(PaintedFalling::Panel /*panel*/, PixelWords target, PaintedSquares& painted) const override
    {
        m_painter.paint(m_staged, m_scale, target, painted);
    }

private:
    mutable FireflyPainter m_painter; // keeps each fly's light between frames; render thread
};

} // namespace nivola::weather
