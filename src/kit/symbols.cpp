#include "kit/symbols.h"

#include "kit/layer.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace nivola::kit {

namespace {

// A four-pointed star with its points `radius` from `centre`, pinched to `waist` between them.
QPainterPath sparkle(const QPointF& centre, double radius, double waist)
{
    QPainterPath path;
    for (int i = 0; i < 8; ++i) {
        const double angle = i * M_PI / 4;
        const double reach = i % 2 == 0 ? radius : radius * waist;
        const QPointF point = centre + QPointF(std::sin(angle) * reach, -std::cos(angle) * reach);
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// The box's side as a unit: the symbols are drawn on a grid of 0 to 1.
QPointF at(const QRectF& box, double x, double y)
{
    return box.topLeft() + QPointF(x * box.width(), y * box.height());
}

QPen roundPen(const QColor& colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

void drawMoonAndStars(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const double side = std::min(box.width(), box.height());
    // A crescent: a disc with a smaller disc taken out of its upper right.
    QPainterPath moon;
    const QPointF centre = at(box, 0.42, 0.58);
    moon.addEllipse(centre, side * 0.4, side * 0.4);
    QPainterPath bite;
    bite.addEllipse(centre + QPointF(side * 0.2, -side * 0.2), side * 0.33, side * 0.33);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(moon.subtracted(bite));
    painter.drawPath(sparkle(at(box, 0.8, 0.2), side * 0.17, 0.3));
    painter.drawPath(sparkle(at(box, 0.88, 0.55), side * 0.1, 0.3));
    painter.restore();
}

void drawSnowflake(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const double side = std::min(box.width(), box.height());
    const QPointF centre = box.center();
    const double arm = side * 0.46;
    const double barb = side * 0.16;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(roundPen(colour, std::max(1.2, side * 0.085)));
    painter.translate(centre);
    for (int i = 0; i < 6; ++i) {
        painter.drawLine(QPointF(0, 0), QPointF(0, -arm));
        // A chevron two thirds of the way out.
        const QPointF fork(0, -arm * 0.62);
        painter.drawLine(fork, fork + QPointF(-barb, -barb));
        painter.drawLine(fork, fork + QPointF(barb, -barb));
        painter.rotate(60);
    }
    painter.restore();
}

void drawShuffle(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const double side = std::min(box.width(), box.height());
    const double head = side * 0.17;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(roundPen(colour, std::max(1.2, side * 0.085)));
    painter.setBrush(Qt::NoBrush);
    // Two paths that cross, each ending in an arrow head on the right.
    for (const auto& [from, to] : {std::pair{0.26, 0.74}, std::pair{0.74, 0.26}}) {
        QPainterPath path;
        path.moveTo(at(box, 0.08, from));
        path.lineTo(at(box, 0.28, from));
        path.cubicTo(at(box, 0.52, from), at(box, 0.48, to), at(box, 0.72, to));
        path.lineTo(at(box, 0.9, to));
        painter.drawPath(path);
        const QPointF tip = at(box, 0.92, to);
        painter.drawLine(tip, tip + QPointF(-head, -head));
        painter.drawLine(tip, tip + QPointF(-head, head));
    }
    painter.restore();
}

void drawPlay(QPainter& painter, const QRectF& box, const QColor& colour)
{
    // A triangle pointing right, its corners slightly rounded by a stroke of the same colour.
    const double side = std::min(box.width(), box.height());
    QPainterPath triangle;
    triangle.moveTo(at(box, 0.22, 0.12));
    triangle.lineTo(at(box, 0.88, 0.5));
    triangle.lineTo(at(box, 0.22, 0.88));
    triangle.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(roundPen(colour, side * 0.08));
    painter.setBrush(colour);
    painter.drawPath(triangle);
    painter.restore();
}

} // namespace nivola::kit
