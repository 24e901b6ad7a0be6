/*
 * Builds the path from one radius: 100 by 36 gets 18, and a square becomes a circle.
 */
#include "kit/capsule.h"

#include <algorithm>

namespace nivola::kit {

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    const double radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace nivola::kit
