#pragma once

#include "kit/layer.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <initializer_list>

namespace nivola::kit {

// A path in a canvas's y-up points. Angles are radians counter-clockwise from +x; an arc is
// anticlockwise when its angle increases. Rectangles are given by their lower-left corner.
class FigurePath {
public:
    static FigurePath rect(const QRectF& rect);
    static FigurePath roundedRect(const QRectF& rect, double cornerRadius);
    static FigurePath ellipse(const QRectF& rect);
    static FigurePath circle(QPointF centre, double radius);
    // A closed path through `corners`, in order.
    static FigurePath polygon(std::initializer_list<QPointF> corners);
    static FigurePath line(QPointF from, QPointF to);
    static FigurePath quadCurve(QPointF from, QPointF control, QPointF to);
    // A Qt path taken as it stands, in y-up points.
    static FigurePath fromPath(const QPainterPath& path);

    void moveTo(QPointF point);
    void lineTo(QPointF point);
    void quadTo(QPointF control, QPointF end);
    void cubicTo(QPointF control1, QPointF control2, QPointF end);
    // The arc of the circle about `centre` from angle `start` to `end`, joined to the current
    // point by a line (or starting the path). Sweeps of more than a full turn draw one turn.
    void addArc(QPointF centre, double radius, double start, double end, bool clockwise);
    void close();

    // Closed subpaths of their own.
    void addRect(const QRectF& rect);
    void addRoundedRect(const QRectF& rect, double cornerRadius);
    void addEllipse(const QRectF& rect);

    // The outline a stroke of this path `width` wide would paint, with those caps and joins (a
    // miter limit of 10), as a path to fill or clip to with the non-zero rule.
    FigurePath strokedOutline(double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join) const;

    QPointF currentPoint() const { return m_path.currentPosition(); }
    bool isEmpty() const { return m_path.isEmpty(); }
    const QPainterPath& path() const { return m_path; }

private:
    QPainterPath m_path;
};

} // namespace nivola::kit
