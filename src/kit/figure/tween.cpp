#include "kit/figure/tween.h"

namespace nivola {

double Tween::value(double now) const
{
    if (finished(now))
        return to;
    return from + (to - from) * curve.progress((now - beginTime) / duration);
}

} // namespace nivola
