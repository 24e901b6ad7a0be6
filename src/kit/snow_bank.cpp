/*
 * Builds a closed outline from three curves given as shares of the area's width and height.
 */
#include "kit/snow_bank.h"

#include "kit/layer.h"

namespace nivola::kit {

QPainterPath SnowBank::path(const QRectF& area)
{
    const double w = area.width();
    const double h = area.height();
    const auto at = [&](double x, double y) { return area.topLeft() + QPointF(x * w, y * h); };
    QPainterPath bank;
    bank.moveTo(at(0, 0.42));
    // Control points mirror each other about each join, as (0.26, 0.05) and (0.5, 0.55) do about
    // (0.38, 0.3), so the curves meet without a kink.
    bank.cubicTo(at(0.12, 0.05), at(0.26, 0.05), at(0.38, 0.3));
    bank.cubicTo(at(0.5, 0.55), at(0.6, 0.1), at(0.72, 0.34));
    bank.cubicTo(at(0.84, 0.58), at(0.94, 0.18), at(1, 0.22));
    bank.lineTo(at(1, 1));
    bank.lineTo(at(0, 1));
    bank.closeSubpath();
    return bank;
}

} // namespace nivola::kit
