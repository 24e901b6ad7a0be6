#include "decorations/motion_step.h"

#include "decorations/layer.h"
#include "kit/figure/layer.h"

#include <QLineF>
#include <array>
#include <cmath>

namespace nivola::decorations {

void MotionStep::show(Layer& layer, const Pose& next, const QRectF& extent, double pixelsPerPoint)
{
    // A motion that holds still shows exactly where it rests.
    const bool resting = next == m_last;
    m_last = next;
    const QRectF bounds = layer.bounds();
    const QPointF anchor(
        bounds.x() + layer.anchorPoint().x() * bounds.width(), bounds.y() + layer.anchorPoint().y() * bounds.height());
    if (!resting && !shows({layer.transform(), layer.opacity()}, next, extent, anchor, pixelsPerPoint))
        return;
    layer.setTransform(next.transform);
    layer.setOpacity(next.opacity);
}

bool MotionStep::shows(const Pose& from, const Pose& to, const QRectF& extent, QPointF anchor, double pixelsPerPoint)
{
    if (std::abs(to.opacity - from.opacity) >= fade)
        return true;
    // The shift is affine in the point, so it is largest at a corner.
    const std::array corners{extent.topLeft(), extent.topRight(), extent.bottomLeft(), extent.bottomRight()};
    for (const QPointF corner : corners) {
        const QPointF arm = corner - anchor;
        if (QLineF(from.transform.map(arm), to.transform.map(arm)).length() * pixelsPerPoint >= shift)
            return true;
    }
    return false;
}

} // namespace nivola::decorations
