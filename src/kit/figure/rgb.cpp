/*
 * Limits four colour fractions before handing them to Qt.
 */
#include "kit/figure/rgb.h"

#include "kit/layer.h"

#include <algorithm>
#include <cmath>

namespace nivola::kit {

namespace {

float unit(double component)
{
    // A NaN fails both of clamp's comparisons and would pass through unchanged.
    return std::isnan(component) ? 0.0f : float(std::clamp(component, 0.0, 1.0));
}

} // namespace

QColor rgb(double red, double green, double blue, double alpha)
{
    return QColor::fromRgbF(unit(red), unit(green), unit(blue), unit(alpha));
}

} // namespace nivola::kit
