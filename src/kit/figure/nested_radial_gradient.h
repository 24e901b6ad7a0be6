#pragma once

#include "kit/figure/gradient.h"
#include "kit/layer.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <optional>

class QPolygonF;

namespace nivola::kit {

// A radial gradient one of whose circles holds the other, drawn by Qt's own focal gradient: the
// same colour at each pixel as GradientRaster gives it, at a fraction of the cost. Its circles
// sweep the ring between the inner and the outer circle; inside the inner circle lies the part
// past the inner circle's end, outside the outer circle the part past the outer one's.
class NestedRadialGradient {
public:
    // Nothing when neither circle holds the other with room to spare, or when two stops share a
    // location (a sharp step, which Qt's stops cannot hold), or when there are no stops.
    static std::optional<NestedRadialGradient> make(
        const ColourStops& stops, const RadialGradient& gradient, GradientExtend extend);

    // The region the gradient paints, in user space; `canvas` is the picture's outline in user
    // space, which bounds an end extended outwards.
    QPainterPath area(const QPolygonF& canvas) const;
    const QRadialGradient& brush() const { return m_brush; }

private:
    struct Circle {
        QPointF centre;
        double radius = 0;
    };

    NestedRadialGradient(const QRadialGradient& brush, Circle inner, Circle outer, bool inside, bool outside);

    QRadialGradient m_brush;
    Circle m_inner;
    Circle m_outer;
    bool m_paintsInside; // within the inner circle
    bool m_paintsOutside; // beyond the outer circle
};

} // namespace nivola::kit
