/*
 * Paints the opaque glass colour over its whole area and sets two children on it, the tint and the
 * snow.
 */
#include "kit/frosted_sky.h"

#include "kit/falling_snow.h"
#include "kit/figure/rgb.h"
#include "kit/kit_colours.h"
#include "kit/layer.h"
#include "kit/sky_tint.h"

#include <QPainter>

namespace nivola::kit {

FrostedSky::FrostedSky(Clock& clock, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Later siblings stand higher, so the flakes fall before the tint.
    new SkyTint(rgb(0.02, 0.05, 0.14, 0.6), rgb(0.03, 0.08, 0.22, 0.48), this);
    new FallingSnow(flakes, clock, this);
    fillWithChildren(*this);
}

void FrostedSky::paintEvent(QPaintEvent* /*event*/)
{
    QPainter(this).fillRect(rect(), windowGlass());
}

} // namespace nivola::kit
