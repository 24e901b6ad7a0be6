/*
 * Draws small vector symbols with a caller's painter. Each function fits its shape to a centred
 * square of the box and gives its points as fractions of that square's side, so the symbols scale
 * with the box. Painter state is saved before it is changed and restored at the end, so the
 * caller's pen, brush and hints survive.
 */
#include "play/player_symbols.h"

#include "play/layer.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace nivola::play {

namespace {

// `box` as the largest centred square, so symbols keep their shape.
QRectF square(const QRectF& box)
{
    const double side = std::min(box.width(), box.height());
    return {box.center().x() - side / 2, box.center().y() - side / 2, side, side};
}

} // namespace

void drawLock(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const QRectF s = square(box);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = s.width();
    QPen shackle(colour, w * 0.13);
    painter.setPen(shackle);
    painter.setBrush(Qt::NoBrush);
    const QRectF arc(s.left() + w * 0.3, s.top() + w * 0.08, w * 0.4, w * 0.5);
    // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the ellipse.
    painter.drawArc(arc, 0, 180 * 16);
    // The legs run from the arc's middle, at 0.08 + 0.25 = 0.33 of the side, to 0.48. The body
    // starts at 0.44 and is filled afterwards, hiding their ends.
    painter.drawLine(QPointF(arc.left(), arc.center().y()), QPointF(arc.left(), s.top() + w * 0.48));
    painter.drawLine(QPointF(arc.right(), arc.center().y()), QPointF(arc.right(), s.top() + w * 0.48));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(s.left() + w * 0.18, s.top() + w * 0.44, w * 0.64, w * 0.48), w * 0.08, w * 0.08);
    painter.restore();
}

void drawCrown(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const QRectF s = square(box);
    const double w = s.width();
    const auto at = [&](double x, double y) { return QPointF(s.left() + w * x, s.top() + w * y); };
    QPainterPath crown;
    crown.moveTo(at(0.08, 0.3));
    crown.lineTo(at(0.3, 0.52));
    crown.lineTo(at(0.5, 0.18));
    crown.lineTo(at(0.7, 0.52));
    crown.lineTo(at(0.92, 0.3));
    crown.lineTo(at(0.84, 0.78));
    crown.lineTo(at(0.16, 0.78));
    crown.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(crown);
    // The band starts at 0.82, leaving a gap of 0.04 below the crown's base at 0.78.
    painter.drawRect(QRectF(at(0.16, 0.82), at(0.84, 0.9)));
    painter.restore();
}

void drawSwapArrows(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const QRectF s
        = square(box).adjusted(box.width() * 0.14, box.width() * 0.14, -box.width() * 0.14, -box.width() * 0.14);
    const double w = s.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, std::max(1.2, w * 0.14), Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // The arcs span 30 to 170 and 210 to 350 degrees, leaving 40-degree openings at the right and
    // left for the heads.
    painter.drawArc(s, 30 * 16, 140 * 16);
    painter.drawArc(s, 210 * 16, 140 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const double head = w * 0.28;
    const QPointF left(s.left(), s.center().y() - w * 0.05);
    const QPointF right(s.right(), s.center().y() + w * 0.05);
    // The left head points down and the right one up, so both arrows turn counter-clockwise.
    painter.drawPolygon(QPolygonF(
        {left + QPointF(-head / 2, -head / 2), left + QPointF(head / 2, -head / 2), left + QPointF(0, head / 2)}));
    painter.drawPolygon(QPolygonF(
        {right + QPointF(-head / 2, head / 2), right + QPointF(head / 2, head / 2), right + QPointF(0, -head / 2)}));
    painter.restore();
}

} // namespace nivola::play
