#pragma once

#include "kit/figure/figure_path.h"

#include <QPointF>
#include <QRectF>
#include <algorithm>

namespace nivola {

// The snowman painter's frame around one ball: positions and sizes in multiples of the ball's
// radius from its centre, y up, so a figure scales with its ball.
struct BallFrame {
    double x = 0;
    double y = 0;
    double r = 0;

    // The point a·r right of and b·r above the centre.
    QPointF at(double a, double b) const { return {x + a * r, y + b * r}; }
    // The rectangle from `left` to `right` and from `bottom` to `top`.
    QRectF rect(double left, double right, double bottom, double top) const
    {
        return {x + left * r, y + bottom * r, (right - left) * r, (top - bottom) * r};
    }
    // The ellipse's bounds, centred at (a, b), `width` by `height`.
    QRectF ellipse(double a, double b, double width, double height) const
    {
        return {x + (a - width / 2) * r, y + (b - height / 2) * r, width * r, height * r};
    }
    FigurePath circle(double a, double b, double diameter) const
    {
        return FigurePath::ellipse(ellipse(a, b, diameter, diameter));
    }
    // A line width of k·r, never thinner than `floor` points.
    double lineWidth(double k, double floor) const { return std::max(k * r, floor); }
};

} // namespace nivola
