/*
 * Draws each symbol as vector shapes in one colour inside the caller's box. Positions are
 * fractions of the box, while radii and line widths mostly follow its shorter side, so round parts
 * stay round in an oblong box. Solid parts are usually gathered into one path and filled in one
 * go; strokes are drawn with a round pen. Every symbol saves and restores the painter, directly or
 * through the shared fill helper, so the caller's pen, brush and transform survive.
 */
#include "kit/symbols.h"

#include "kit/layer.h"
#include "kit/symbol_points.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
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
        // Even steps are tips and odd ones the notches between: radius 10 with waist 0.3
        // alternates 10 and 3 from the centre. Step 0 points straight up, since y grows downward,
        // and the rest follow clockwise.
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
QPen roundPen(const QColor& colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The rectangle between two points of the box's unit grid.
QRectF between(const QRectF& box, double left, double top, double right, double bottom)
{
    return {at(box, left, top), at(box, right, bottom)};
}

// The line width of the outlined symbols.
double strokeWidth(double side)
{
    // The floor takes over below a side of 16, where 16 × 0.075 = 1.2, so that small symbols keep
    // a visible line.
    return std::max(1.2, side * 0.075);
}

// The outline of `rect` with rounded corners as a filled shape, stroked `width` wide.
QPainterPath outline(const QRectF& rect, double radius, double width)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The stroke is centred on the edge of `rect`, so the ring reaches half of `width` outside it
    // and half inside. Callers placing something next to it must count that half.
    return stroker.createStroke(path);
}

// A screen or window standing in front of another: the back one's outline is cut where the
// front one, with a gap of `gap` around it, covers it.
QPainterPath behind(const QPainterPath& back, const QRectF& front, double radius, double gap)
{
    QPainterPath cover;
    // Growing the radius by the same `gap` keeps the cut's corners parallel to the front's. The
    // gap counts from the front's edge line, not its stroke: at side 40 the callers pass 3, the
    // front's stroke uses 1.5 of it, and 1.5 stays clear.
    cover.addRoundedRect(front.adjusted(-gap, -gap, gap, gap), radius + gap, radius + gap);
    return back.subtracted(cover);
}

// Fills `shape`, its overlapping parts as one.
void fillSymbol(QPainter& painter, QPainterPath shape, const QColor& colour)
{
    // The even-odd rule would punch holes where two parts overlap, such as the cloud's puffs.
    // `shape` is a copy, so the caller's path keeps its own rule.
    shape.setFillRule(Qt::WindingFill);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(shape);
    painter.restore();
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
    // The bite's centre lies about 0.283 of the side from the disc's, less than its radius of
    // 0.33, so it swallows the disc's centre and leaves a crescent. At its thickest, lower left,
    // that is 0.4 − (0.33 − 0.283), about 0.35 of the side.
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
    // With the origin at the centre, each turn below goes round the middle of the flake, and the
    // same upward arm serves all six directions.
    painter.translate(centre);
    for (int i = 0; i < 6; ++i) {
        painter.drawLine(QPointF(0, 0), QPointF(0, -arm));
        // A chevron two thirds of the way out.
        const QPointF fork(0, -arm * 0.62);
        // The barbs point outward and end just short of the arm's tip: 0.62 × 0.46 + 0.16 is about
        // 0.445 of the side against 0.46.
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
    // Without this the caller's brush would fill the open curves, which drawPath closes for
    // filling.
    painter.setBrush(Qt::NoBrush);
    // Two paths that cross, each ending in an arrow head on the right.
    for (const auto& [from, to] : {std::pair{0.26, 0.74}, std::pair{0.74, 0.26}}) {
        QPainterPath path;
        path.moveTo(at(box, 0.08, from));
        path.lineTo(at(box, 0.28, from));
        // Each control point is level with its own end of the curve, so the bend leaves and meets
        // the straight runs without a corner. Both paths pass through the middle of the box, which
        // is where they cross.
        path.cubicTo(at(box, 0.52, from), at(box, 0.48, to), at(box, 0.72, to));
        path.lineTo(at(box, 0.9, to));
        painter.drawPath(path);
        // The tip sits 0.02 beyond the end of the line; the round caps close that step.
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
    // Half the pen lies outside the triangle, so the shape grows by 0.04 of the side all round and
    // its corners get that radius. Allow for it when moving the points: the left edge at 0.22
    // shows at 0.18 in a square box.
    painter.setPen(roundPen(colour, side * 0.08));
    painter.setBrush(colour);
    painter.drawPath(triangle);
    painter.restore();
}

void drawRainCloud(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const double side = std::min(box.width(), box.height());
    // Three puffs on a flat base.
    QPainterPath cloud;
    cloud.addEllipse(at(box, 0.3, 0.42), side * 0.17, side * 0.17);
    cloud.addEllipse(at(box, 0.52, 0.32), side * 0.22, side * 0.22);
    cloud.addEllipse(at(box, 0.73, 0.44), side * 0.15, side * 0.15);
    // In a square box the base ends where the outer puffs do: 0.3 − 0.17 = 0.13 on the left, 0.73
    // + 0.15 = 0.88 on the right, and 0.59 at the bottom. Its radius is half its height, giving
    // fully round ends. Move a puff and the base has to follow.
    cloud.addRoundedRect(between(box, 0.13, 0.4, 0.88, 0.59), side * 0.095, side * 0.095);
    fillSymbol(painter, cloud, colour);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(roundPen(colour, strokeWidth(side)));
    for (const double x : {0.32, 0.52, 0.72}) {
        // The middle drop is longer. The exact comparison holds because `x` is a copy of the same
        // literal.
        const double length = x == 0.52 ? 0.22 : 0.15;
        // Drops lean left by 0.3 of their length: the middle one runs from (0.52, 0.71) to (0.454,
        // 0.93).
        painter.drawLine(at(box, x, 0.71), at(box, x - length * 0.3, 0.71 + length));
    }
    painter.restore();
}

void drawFlower(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const double side = std::min(box.width(), box.height());
    // A tulip: three petals, a stem and a leaf.
    QPainterPath head;
    const QPointF base = at(box, 0.5, 0.46);
    for (const double angle : {-28.0, 0.0, 28.0}) {
        QPainterPath petal;
        // Drawn upright above the origin, with its lower end 0.02 of the side below it, so the
        // three petals overlap where they meet at `base`.
        petal.addEllipse(QPointF(0, -side * 0.17), side * 0.12, side * 0.19);
        QTransform turn;
        // QTransform applies the later call first: the petal turns about its own foot and is then
        // moved to `base`. Swapped, the petals would swing round the painter's origin instead.
        turn.translate(base.x(), base.y());
        turn.rotate(angle);
        head.addPath(turn.map(petal));
    }
    QPainterPath leaf;
    leaf.moveTo(at(box, 0.5, 0.86));
    leaf.cubicTo(at(box, 0.34, 0.86), at(box, 0.22, 0.74), at(box, 0.2, 0.58));
    leaf.cubicTo(at(box, 0.36, 0.6), at(box, 0.48, 0.7), at(box, 0.5, 0.86));
    head.addPath(leaf);
    fillSymbol(painter, head, colour);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(roundPen(colour, strokeWidth(side)));
    painter.drawLine(base, at(box, 0.5, 0.94));
    painter.restore();
}

void drawLeaf(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const double side = std::min(box.width(), box.height());
    const QPointF tip = at(box, 0.88, 0.12);
    const QPointF base = at(box, 0.24, 0.76);
    QPainterPath blade;
    blade.moveTo(tip);
    blade.cubicTo(at(box, 0.96, 0.56), at(box, 0.6, 0.84), base);
    blade.cubicTo(at(box, 0.16, 0.4), at(box, 0.44, 0.12), tip);
    // The midrib shows as a thin cut from the stem most of the way to the tip.
    QPainterPath rib;
    rib.moveTo(base);
    // The cut begins on the blade's edge at `base`, so it is a notch open to the outside rather
    // than an enclosed hole, and fillSymbol's winding rule leaves it clear. It stops short of
    // `tip` to keep the blade in one piece.
    rib.quadTo(at(box, 0.52, 0.52), at(box, 0.76, 0.26));
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(0.8, side * 0.045));
    stroker.setCapStyle(Qt::RoundCap);
    fillSymbol(painter, blade.subtracted(stroker.createStroke(rib)), colour);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(roundPen(colour, strokeWidth(side)));
    painter.drawLine(base, at(box, 0.1, 0.9));
    painter.restore();
}

void drawSparkles(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const double side = std::min(box.width(), box.height());
    QPainterPath stars = sparkle(at(box, 0.4, 0.58), side * 0.38, 0.28);
    stars.addPath(sparkle(at(box, 0.78, 0.2), side * 0.17, 0.3));
    stars.addPath(sparkle(at(box, 0.82, 0.8), side * 0.11, 0.3));
    fillSymbol(painter, stars, colour);
}

void drawBattery(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const double side = std::min(box.width(), box.height());
    const double width = strokeWidth(side);
    const QRectF body = between(box, 0.06, 0.3, 0.86, 0.7);
    QPainterPath shape = outline(body, side * 0.1, width);
    // From a side of 16 up, the body's outline reaches 0.86 + 0.0375 = 0.8975 in a square box, so
    // the terminal at 0.9 stands just clear of it.
    shape.addRoundedRect(between(box, 0.9, 0.42, 0.97, 0.58), side * 0.03, side * 0.03);
    // The charge, three quarters of the inside.
    const QRectF inside = body.adjusted(width * 1.6, width * 1.6, -width * 1.6, -width * 1.6);
    // An inset of 1.6 line widths leaves 1.1 between the charge and the outline, whose inner half
    // takes 0.5. At side 40 the width is 3 and the body 32 by 16, so the inside is 22.4 by 6.4 and
    // the charge 16.8 long.
    shape.addRoundedRect(
        QRectF(inside.topLeft(), QSizeF(inside.width() * 0.75, inside.height())), side * 0.04, side * 0.04);
    fillSymbol(painter, shape, colour);
}

void drawDock(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const double side = std::min(box.width(), box.height());
    QPainterPath shape = outline(between(box, 0.08, 0.16, 0.92, 0.84), side * 0.1, strokeWidth(side));
    shape.addRoundedRect(between(box, 0.24, 0.63, 0.76, 0.73), side * 0.05, side * 0.05);
    fillSymbol(painter, shape, colour);
}

void drawWindowOverRectangle(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const double side = std::min(box.width(), box.height());
    const double width = strokeWidth(side);
    const double radius = side * 0.08;
    const QRectF front = between(box, 0.06, 0.36, 0.7, 0.88);
    // The back window is cut before the front one is added; cutting the joined shape would take
    // the front's outline away too.
    QPainterPath shape = behind(outline(between(box, 0.3, 0.12, 0.94, 0.64), radius, width), front, radius, width);
    shape.addPath(outline(front, radius, width));
    // The front window's title bar: the top of its rounded shape.
    QPainterPath window;
    window.addRoundedRect(front, radius, radius);
    QPainterPath top;
    top.addRect(QRectF(front.topLeft(), QSizeF(front.width(), front.height() * 0.24)));
    // Intersecting with the window's own shape rounds the bar's upper corners with it; a plain
    // strip would poke out past them.
    shape.addPath(window.intersected(top));
    fillSymbol(painter, shape, colour);
}

void drawSlashedCircle(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const double side = std::min(box.width(), box.height());
    const double radius = side * 0.4;
    const QPointF centre = box.center();
    // Scaling by the square root of one half puts both ends of the slash exactly on the circle, at
    // 45 degrees: a radius of 8 gives about 5.66 each way.
    const QPointF reach(radius * M_SQRT1_2, radius * M_SQRT1_2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(roundPen(colour, strokeWidth(side)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    painter.drawLine(centre - reach, centre + reach);
    painter.restore();
}

void drawTwoDisplays(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const double side = std::min(box.width(), box.height());
    const double width = strokeWidth(side);
    const double radius = side * 0.07;
    const QRectF front = between(box, 0.05, 0.3, 0.68, 0.72);
    QPainterPath shape = behind(outline(between(box, 0.32, 0.1, 0.95, 0.52), radius, width), front, radius, width);
    shape.addPath(outline(front, radius, width));
    // The front screen's foot.
    shape.addRect(between(box, 0.34, 0.72, 0.39, 0.86));
    // Neck and base share the front screen's middle at 0.365, halfway from 0.05 to 0.68. The base
    // starts at 0.84, above the neck's end at 0.86, so no seam shows between them.
    shape.addRoundedRect(between(box, 0.22, 0.84, 0.51, 0.9), side * 0.03, side * 0.03);
    fillSymbol(painter, shape, colour);
}

void drawEnvelope(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const double side = std::min(box.width(), box.height());
    // Works in a centred square, so an oblong box doesn't stretch the envelope: in a box 30 by 20
    // the square is 20 wide and starts 5 in.
    const QRectF square(box.center() - QPointF(side, side) / 2, QSizeF(side, side));
    const QRectF body = between(square, 0.04, 0.18, 0.96, 0.82);
    QPainterPath envelope;
    envelope.addRoundedRect(body, side * 0.1, side * 0.1);
    // The flap's fold, cut out of the filled body as a thin line.
    QPainterPath fold;
    fold.moveTo(at(square, 0.1, 0.26));
    fold.lineTo(at(square, 0.5, 0.56));
    fold.lineTo(at(square, 0.9, 0.26));
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(1.0, side * 0.09));
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The fold lies inside the body: a hole, which only the even-odd rule leaves open.
    QPainterPath cut = envelope.subtracted(stroker.createStroke(fold).simplified());
    cut.setFillRule(Qt::OddEvenFill);
    // Painted here rather than by fillSymbol, which would set the winding rule again and could
    // close the fold.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(cut);
    painter.restore();
}

} // namespace nivola::kit
