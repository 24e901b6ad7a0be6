#pragma once

#include "kit/layer.h"

#include <QImage>
#include <QRect>

namespace nivola::kit {

// The smallest rectangle of whole pixels that holds every pixel `picture` draws on (alpha above
// 0); empty for a picture that draws nothing. A picture without an alpha channel draws on all of
// itself.
QRect inkedPixels(const QImage& picture);

} // namespace nivola::kit
