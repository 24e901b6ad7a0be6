/*
 * Builds one path of rounded holes from the windows in front of a panel.
 */
#include "deskkit/cover_holes.h"

#include "deskkit/layer.h"

#include <algorithm>

namespace nivola::deskkit {

namespace {

constexpr double largestHoleCorner = 18;

} // namespace

QPainterPath coverHoles(const std::vector<QRectF>& covers, const QRectF& frame)
{
    QPainterPath holes;
    holes.setFillRule(Qt::WindingFill);
    for (const QRectF& cover : covers) {
        // Covers that only touch the frame's edge do not intersect it and are skipped.
        if (!cover.intersects(frame))
            continue;
        // A cover at x 110 over a frame at x 100 gives a hole at x 10.
        const QRectF hole = cover.translated(-frame.topLeft());
        const double radius = holeCornerRadius(hole.size());
        holes.addRoundedRect(hole, radius, radius);
    }
    return holes;
}

double holeCornerRadius(const QSizeF& hole)
{
    // A hole of 40 × 20 gets radius 10, so opposite corners never overlap.
    return std::min({largestHoleCorner, hole.width() / 2, hole.height() / 2});
}

} // namespace nivola::deskkit
