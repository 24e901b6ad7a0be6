#include "kit/frosted_sky.h"

#include "kit/dark_glass.h"
#include "kit/falling_snow.h"
#include "kit/figure/rgb.h"
#include "kit/layer.h"
#include "kit/sky_tint.h"

namespace nivola::kit {

FrostedSky::FrostedSky(const Compositor& compositor, Clock& clock, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    new DarkGlass(compositor, this);
    new SkyTint(rgb(0.02, 0.05, 0.14, 0.6), rgb(0.03, 0.08, 0.22, 0.48), this);
    new FallingSnow(flakes, clock, this);
    fillWithChildren(*this);
}

} // namespace nivola::kit
