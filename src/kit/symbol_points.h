#pragma once

#include "kit/layer.h"

#include <QPointF>
#include <QRectF>

namespace nivola::kit {

// The point `x` of the way across `box` and `y` of the way down, where a drawn symbol's strokes go.
inline QPointF at(const QRectF& box, double x, double y)
{
    return box.topLeft() + QPointF(x * box.width(), y * box.height());
}

} // namespace nivola::kit
