#pragma once

#include "kit/layer.h"

#include <QColor>

namespace nivola::kit {

// An sRGB colour from red, green, blue and alpha fractions, the way figures give their colours.
// Components are clamped to 0…1 (a NaN reads as 0), so a stray value never makes an invalid colour.
QColor rgb(double red, double green, double blue, double alpha = 1.0);

} // namespace nivola::kit
