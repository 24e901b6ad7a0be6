/*
 * Blends from the clock alone, keeping no state.
 */
#include "kit/figure/tween.h"

#include "kit/layer.h"

namespace nivola::kit {

double Tween::value(double now) const
{
    if (finished(now))
        return to;
    // Before beginTime the curve clamps the negative share to 0, giving `from`.
    return from + (to - from) * curve.progress((now - beginTime) / duration);
}

} // namespace nivola::kit
