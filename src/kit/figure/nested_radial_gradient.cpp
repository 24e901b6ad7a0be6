#include "kit/figure/nested_radial_gradient.h"

#include "kit/figure/gradient_raster.h"
#include "kit/layer.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace nivola::kit {

namespace {

// How much of the outer radius the circles' edges must stay apart: where the inner circle
// touches the outer one, the gradient is left to GradientRaster, which handles it exactly.
constexpr double room = 1e-6;

} // namespace

NestedRadialGradient::NestedRadialGradient(
    const QRadialGradient& brush, Circle inner, Circle outer, bool inside, bool outside)
    : m_brush(brush)
    , m_inner(inner)
    , m_outer(outer)
    , m_paintsInside(inside)
    , m_paintsOutside(outside)
{
}

std::optional<NestedRadialGradient> NestedRadialGradient::make(
    const ColourStops& stops, const RadialGradient& gradient, GradientExtend extend)
{
    const ColourStops sorted = sortedStops(stops);
    if (sorted.empty())
        return std::nullopt;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (!(sorted[i].location > sorted[i - 1].location))
            return std::nullopt;
    }

    const Circle start{gradient.startCentre, gradient.startRadius};
    const Circle end{gradient.endCentre, gradient.endRadius};
    const bool grows = end.radius > start.radius;
    const Circle inner = grows ? start : end;
    const Circle outer = grows ? end : start;
    const QPointF apart = end.centre - start.centre;
    const double distance = std::hypot(apart.x(), apart.y());
    if (!std::isfinite(distance) || !std::isfinite(outer.radius) || !(inner.radius >= 0)
        || !(distance + inner.radius < outer.radius * (1 - room)))
        return std::nullopt;

    // Qt's gradient grows from its focal circle (location 0) to its centre circle (location 1).
    // Nested circles pass through each pixel once, so a shrinking gradient is the growing one
    // with its locations turned around.
    QRadialGradient brush(outer.centre, outer.radius, inner.centre, inner.radius);
    QGradientStops qtStops;
    for (const ColourStop& stop : sorted)
        qtStops.append({grows ? stop.location : 1 - stop.location, stop.colour});
    if (!grows)
        std::reverse(qtStops.begin(), qtStops.end());
    brush.setStops(qtStops);
    // Unpremultiplied components, as GradientRaster mixes them (Qt's default mixes premultiplied).
    brush.setInterpolationMode(QGradient::ComponentInterpolation);

    const bool beforeStart = extend == GradientExtend::beforeStart || extend == GradientExtend::both;
    const bool afterEnd = extend == GradientExtend::afterEnd || extend == GradientExtend::both;
    return NestedRadialGradient(brush, inner, outer, grows ? beforeStart : afterEnd, grows ? afterEnd : beforeStart);
}

QPainterPath NestedRadialGradient::area(const QPolygonF& canvas) const
{
    QPainterPath area;
    area.setFillRule(Qt::OddEvenFill);
    if (m_paintsOutside)
        area.addPolygon(canvas);
    else
        area.addEllipse(m_outer.centre, m_outer.radius, m_outer.radius);
    if (!m_paintsInside && m_inner.radius > 0)
        area.addEllipse(m_inner.centre, m_inner.radius, m_inner.radius);
    return area;
}

} // namespace nivola::kit
