#pragma once

#include "kit/layer.h"

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QRegion>

namespace nivola::kit {

// The pixels of `area` in `picture` (premultiplied ARGB) whose alpha is at least `threshold`, as
// few rectangles as rows that repeat allow. What lies outside the picture counts as clear.
QRegion coverageRegion(const QImage& picture, const QRect& area, int threshold);

// The whole points `shape` covers; its overlapping outlines add up.
QRegion shapeRegion(const QPainterPath& shape);

} // namespace nivola::kit
