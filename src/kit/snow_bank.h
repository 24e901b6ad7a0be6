#pragma once

#include "kit/layer.h"

#include <QPainterPath>
#include <QRectF>

namespace nivola::kit {

// The shape of drifted snow along the bottom of an area: three soft humps on top, filled down to
// the bottom edge. Its users fill and stroke it in their own colours. Qt's y-down coordinates.
class SnowBank {
public:
    static QPainterPath path(const QRectF& area);
};

} // namespace nivola::kit
