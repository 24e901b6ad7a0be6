#pragma once

#include "kit/layer.h"

#include <QImage>
#include <QRegion>

namespace nivola::kit {

// The part of `picture` whose pixels are at least half opaque, in points at the picture's device
// pixel ratio: what a window that nothing composites may show of it, the rest cut away.
QRegion opaqueRegion(const QImage& picture);

} // namespace nivola::kit
