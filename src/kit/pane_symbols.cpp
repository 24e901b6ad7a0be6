/*
 * Draws the symbols as vector shapes, so that they scale with the box. Each function takes the
 * middle square of its box, lets a SymbolPainter save the painter, places its points as shares of
 * that square and strokes or fills them in the colours given. Pen, brush and hints are restored on
 * return, so callers can draw several in a row.
 */
#include "kit/pane_symbols.h"

#include "kit/layer.h"
#include "kit/symbol_points.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace nivola::kit {

namespace {

// The box as a unit square: the symbols are drawn on a grid of 0 to 1 over its middle square.
QRectF square(const QRectF& box)
{
    // A box 40 wide and 20 high gives a square of 20 that starts 10 in from the left.
    const double side = std::min(box.width(), box.height());
    return {box.center().x() - side / 2, box.center().y() - side / 2, side, side};
}

// A stroke in proportion to the symbol, never thinner than a pixel and a bit.
QPen strokePen(const QColor& colour, const QRectF& unit, double share = 0.085)
{
    // At 40 points the default share gives 3.4; at 10 it would give 0.85, so 1.2 is used.
    return QPen(colour, std::max(1.2, unit.width() * share), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Sets up `painter` for a symbol and restores it when done.
class SymbolPainter {
public:
    // Must be a named local: a temporary would restore the painter at once, before anything is
    // drawn.
    explicit SymbolPainter(QPainter& painter)
        : m_painter(painter)
    {
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing);
    }
    ~SymbolPainter() { m_painter.restore(); }
    SymbolPainter(const SymbolPainter&) = delete;
    SymbolPainter& operator=(const SymbolPainter&) = delete;

private:
    QPainter& m_painter;
};

} // namespace

void drawGear(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const QRectF unit = square(box);
    const SymbolPainter scope(painter);
    constexpr int teeth = 8;
    const QPointF centre = unit.center();
    const double outer = unit.width() * 0.48;
    const double inner = unit.width() * 0.36;
    // Each tooth: a plateau on the outer circle, a valley on the inner one.
    QPainterPath wheel;
    for (int i = 0; i < teeth * 4; ++i) {
        // 32 points, 11.25° apart, four to a tooth. The half step centres the first tooth on 0°:
        // points 0 and 1 lie at -5.625° and 5.625° on the outer circle, 2 and 3 at 16.875° and
        // 28.125° on the inner one. The lines between the circles form the sloping sides.
        const double angle = (i - 0.5) * M_PI / (teeth * 2);
        const double reach = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        const QPointF point = centre + QPointF(std::cos(angle) * reach, std::sin(angle) * reach);
        if (i == 0)
            wheel.moveTo(point);
        else
            wheel.lineTo(point);
    }
    wheel.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, unit.width() * 0.15, unit.width() * 0.15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The hole is taken out of the shape, not painted over, so that the background shows through
    // it.
    painter.drawPath(wheel.subtracted(hole));
}

void drawCheckmarkShield(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const QRectF unit = square(box);
    const SymbolPainter scope(painter);
    QPainterPath shield;
    shield.moveTo(at(unit, 0.5, 0.04));
    // Clockwise from the top tip. The left half mirrors the right about x = 0.5, so a change to
    // one side needs its twin, such as 0.64 with 0.36.
    shield.cubicTo(at(unit, 0.64, 0.13), at(unit, 0.78, 0.16), at(unit, 0.9, 0.17));
    shield.cubicTo(at(unit, 0.9, 0.6), at(unit, 0.76, 0.82), at(unit, 0.5, 0.96));
    shield.cubicTo(at(unit, 0.24, 0.82), at(unit, 0.1, 0.6), at(unit, 0.1, 0.17));
    shield.cubicTo(at(unit, 0.22, 0.16), at(unit, 0.36, 0.13), at(unit, 0.5, 0.04));
    painter.setPen(strokePen(colour, unit, 0.075));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shield);
    QPainterPath tick;
    tick.moveTo(at(unit, 0.33, 0.5));
    tick.lineTo(at(unit, 0.45, 0.62));
    tick.lineTo(at(unit, 0.68, 0.36));
    painter.drawPath(tick);
}

void drawQuestionMarkInCircle(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const QRectF unit = square(box);
    const SymbolPainter scope(painter);
    painter.setPen(strokePen(colour, unit, 0.07));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(unit.center(), unit.width() * 0.45, unit.width() * 0.45);
    QPainterPath hook;
    hook.moveTo(at(unit, 0.37, 0.38));
    hook.cubicTo(at(unit, 0.37, 0.22), at(unit, 0.63, 0.22), at(unit, 0.63, 0.37));
    hook.cubicTo(at(unit, 0.63, 0.48), at(unit, 0.5, 0.48), at(unit, 0.5, 0.6));
    painter.setPen(strokePen(colour, unit, 0.085));
    painter.drawPath(hook);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The hook's line ends at 0.6 and the dot's top is at 0.685, which leaves room for the hook's
    // round end.
    painter.drawEllipse(at(unit, 0.5, 0.74), unit.width() * 0.055, unit.width() * 0.055);
}

void drawGift(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const QRectF unit = square(box);
    const SymbolPainter scope(painter);
    painter.setPen(strokePen(colour, unit, 0.07));
    painter.setBrush(Qt::NoBrush);
    // The lid over the box, the ribbon down the middle, two loops of the bow on top.
    painter.drawRect(QRectF(at(unit, 0.14, 0.34), at(unit, 0.86, 0.5)));
    painter.drawRect(QRectF(at(unit, 0.2, 0.5), at(unit, 0.8, 0.88)));
    painter.drawLine(at(unit, 0.5, 0.34), at(unit, 0.5, 0.88));
    QPainterPath bow;
    bow.moveTo(at(unit, 0.5, 0.34));
    bow.cubicTo(at(unit, 0.4, 0.12), at(unit, 0.22, 0.2), at(unit, 0.34, 0.34));
    // The second loop starts again at the knot, mirrored about x = 0.5. Both loops stay open and
    // end on the lid's top edge, which closes them to the eye.
    bow.moveTo(at(unit, 0.5, 0.34));
    bow.cubicTo(at(unit, 0.6, 0.12), at(unit, 0.78, 0.2), at(unit, 0.66, 0.34));
    painter.drawPath(bow);
}

void drawCrossInCircle(QPainter& painter, const QRectF& box, const QColor& circle, const QColor& cross)
{
    const QRectF unit = square(box);
    const SymbolPainter scope(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(circle);
    // Filled first, right to the square's edge, so that the cross lies on top.
    painter.drawEllipse(unit.center(), unit.width() / 2, unit.width() / 2);
    painter.setPen(strokePen(cross, unit, 0.11));
    painter.drawLine(at(unit, 0.35, 0.35), at(unit, 0.65, 0.65));
    painter.drawLine(at(unit, 0.65, 0.35), at(unit, 0.35, 0.65));
}

void drawChevronDown(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const QRectF unit = square(box);
    const SymbolPainter scope(painter);
    painter.setPen(strokePen(colour, unit, 0.14));
    painter.setBrush(Qt::NoBrush);
    QPainterPath chevron;
    // Both arms run 0.36 across and 0.36 down, so they meet at a right angle.
    chevron.moveTo(at(unit, 0.14, 0.32));
    chevron.lineTo(at(unit, 0.5, 0.68));
    chevron.lineTo(at(unit, 0.86, 0.32));
    painter.drawPath(chevron);
}

void drawCheckmark(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const QRectF unit = square(box);
    const SymbolPainter scope(painter);
    painter.setPen(strokePen(colour, unit, 0.12));
    // drawPath() would fill an open path as if it were closed; without a brush just the stroke is
    // drawn.
    painter.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(at(unit, 0.12, 0.54));
    tick.lineTo(at(unit, 0.38, 0.8));
    tick.lineTo(at(unit, 0.88, 0.2));
    painter.drawPath(tick);
}

} // namespace nivola::kit
