/*
 * Builds paths in y-up points on top of a QPainterPath. Static functions such as circle and
 * polygon start an empty path and fill it through the same members a caller can go on drawing
 * with. Most of the work is in addArc, which turns two angles and a direction into a signed sweep
 * and lays cubic curves along it. Outlining leaves the path as it is and returns a new one.
 */
#include "kit/figure/figure_path.h"

#include "kit/layer.h"

#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::kit {

namespace {

constexpr double fullTurn = 2 * std::numbers::pi;

// The signed angle travelled from `start` to `end` in the arc's direction, at most one turn.
double sweep(double start, double end, bool clockwise)
{
    // Positive when `end` lies ahead in the chosen direction; the return puts the sign for
    // clockwise back.
    const double turn = clockwise ? start - end : end - start;
    double travelled = turn;
    // An end lying behind is reached by going on round: clockwise from 0 to 3π/2 starts as -3π/2,
    // becomes π/2 and is returned as -π/2. Equal angles stay at 0.
    if (travelled < 0)
        travelled = std::fmod(travelled, fullTurn) + fullTurn;
    travelled = std::min(travelled, fullTurn);
    return clockwise ? -travelled : travelled;
}

} // namespace

FigurePath FigurePath::rect(const QRectF& rect)
{
    FigurePath path;
    path.addRect(rect);
    return path;
}

FigurePath FigurePath::roundedRect(const QRectF& rect, double cornerRadius)
{
    FigurePath path;
    path.addRoundedRect(rect, cornerRadius);
    return path;
}

FigurePath FigurePath::ellipse(const QRectF& rect)
{
    FigurePath path;
    path.addEllipse(rect);
    return path;
}

FigurePath FigurePath::circle(QPointF centre, double radius)
{
    return ellipse(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
}

FigurePath FigurePath::polygon(std::initializer_list<QPointF> corners)
{
    FigurePath path;
    // The first corner needs a moveTo, as a lineTo on an empty path would draw from the origin.
    bool first = true;
    for (const QPointF corner : corners) {
        if (first)
            path.moveTo(corner);
        else
            path.lineTo(corner);
        first = false;
    }
    path.close();
    return path;
}

FigurePath FigurePath::line(QPointF from, QPointF to)
{
    FigurePath path;
    path.moveTo(from);
    path.lineTo(to);
    return path;
}

FigurePath FigurePath::quadCurve(QPointF from, QPointF control, QPointF to)
{
    FigurePath path;
    path.moveTo(from);
    path.quadTo(control, to);
    return path;
}

FigurePath FigurePath::fromPath(const QPainterPath& path)
{
    FigurePath figure;
    figure.m_path = path;
    return figure;
}

void FigurePath::moveTo(QPointF point)
{
    m_path.moveTo(point);
}

void FigurePath::lineTo(QPointF point)
{
    m_path.lineTo(point);
}

void FigurePath::quadTo(QPointF control, QPointF end)
{
    m_path.quadTo(control, end);
}

void FigurePath::cubicTo(QPointF control1, QPointF control2, QPointF end)
{
    m_path.cubicTo(control1, control2, end);
}

void FigurePath::addArc(QPointF centre, double radius, double start, double end, bool clockwise)
{
    const auto at = [&](double angle) { return centre + radius * QPointF(std::cos(angle), std::sin(angle)); };
    // Elements are counted because Qt's isEmpty is also true for a path holding a lone moveTo,
    // whose point must still be joined to the arc.
    if (m_path.elementCount() == 0)
        m_path.moveTo(at(start));
    else
        m_path.lineTo(at(start));
    // Cubic pieces of at most a quarter turn, each ending exactly on the circle.
    const double travelled = sweep(start, end, clockwise);
    // The small allowance keeps rounding from adding a piece: a half turn that comes out a hair
    // over 2 quarters still gives 2. A sweep of 0 gives one piece, so the division below holds.
    const int pieces = std::max(1, int(std::ceil(std::abs(travelled) / (fullTurn / 4) - 1e-9)));
    const double step = travelled / pieces;
    // The usual length of the control arms for a circular arc, about 0.5523 of the radius for a
    // quarter turn. It is negative for a clockwise step, which turns the counter-clockwise
    // tangents below the right way round.
    const double handle = 4.0 / 3.0 * std::tan(step / 4) * radius;
    for (int i = 0; i < pieces; ++i) {
        const double from = start + i * step;
        // The last piece ends at the full sweep itself, so rounding in the steps doesn't shift the
        // arc's end.
        const double to = i + 1 == pieces ? start + travelled : from + step;
        const QPointF fromTangent(-std::sin(from), std::cos(from));
        const QPointF toTangent(-std::sin(to), std::cos(to));
        m_path.cubicTo(at(from) + handle * fromTangent, at(to) - handle * toTangent, at(to));
    }
}

void FigurePath::close()
{
    m_path.closeSubpath();
}

void FigurePath::addRect(const QRectF& rect)
{
    // A negative width or height is turned round first: x 10 with width -4 becomes x 6 with width
    // 4, the same area.
    m_path.addRect(rect.normalized());
}

void FigurePath::addRoundedRect(const QRectF& rect, double cornerRadius)
{
    m_path.addRoundedRect(rect.normalized(), cornerRadius, cornerRadius);
}

void FigurePath::addEllipse(const QRectF& rect)
{
    m_path.addEllipse(rect.normalized());
}

FigurePath FigurePath::strokedOutline(double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join) const
{
    constexpr double miterLimit = 10;
    QPainterPathStroker stroker;
    // The width straddles the path, half to each side, so 4 reaches 2 points out from the line.
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(join);
    stroker.setMiterLimit(miterLimit);
    FigurePath outline;
    // Simplified, so stroking the outline draws no seams where the stroke's pieces overlap.
    outline.m_path = stroker.createStroke(m_path).simplified();
    return outline;
}

} // namespace nivola::kit
