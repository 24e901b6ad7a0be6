#pragma once

#include "kit/figure/figure_path.h"
#include "snowman/layer.h"

#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <initializer_list>
#include <numbers>

namespace nivola::snowman {

// Half a turn, in the radians the dressing painters' arcs take.
constexpr double pi = std::numbers::pi;

// The frame the snowman painter measures in: a point (a, b) is (x + a·r, y + b·r) from the
// centre of the ball being dressed, sizes are multiples of r, and a line width keeps a floor in
// points so thin lines stay visible on small balls.
struct BallFrame {
    double x = 0;
    double y = 0;
    double r = 0;

    QPointF at(double a, double b) const { return {x + a * r, y + b * r}; }
    double size(double d) const { return d * r; }
    // A line width of k·r, never thinner than `floor` points.
    double lineWidth(double k, double floor) const { return std::max(k * r, floor); }
    // x a0…a1 by y b0…b1.
    QRectF rect(double a0, double a1, double b0, double b1) const
    {
        return QRectF(at(a0, b0), at(a1, b1)).normalized();
    }
    // Centred (a, b), sized w × h.
    QRectF ellipse(double a, double b, double w, double h) const
    {
        return rect(a - w / 2, a + w / 2, b - h / 2, b + h / 2);
    }
    FigurePath circle(double a, double b, double diameter) const
    {
        return FigurePath::ellipse(ellipse(a, b, diameter, diameter));
    }
    // Straight lines through the points, left open.
    FigurePath polyline(std::initializer_list<QPointF> points) const
    {
        FigurePath path;
        bool first = true;
        for (const QPointF point : points) {
            if (first)
                path.moveTo(at(point.x(), point.y()));
            else
                path.lineTo(at(point.x(), point.y()));
            first = false;
        }
        return path;
    }
    FigurePath polygon(std::initializer_list<QPointF> points) const
    {
        FigurePath path = polyline(points);
        path.close();
        return path;
    }
};

} // namespace nivola::snowman
