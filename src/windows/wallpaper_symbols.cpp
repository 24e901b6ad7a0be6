/*
 * Draws the symbols as vector paths whose measures are fractions of a centred square, so the same
 * drawing fits a box of another size. Each draw function squares the box, places its points by
 * fraction, joins or cuts the shapes and hands the finished path to the shared fill helper. Parts
 * that look cut out are removed from the path itself, so whatever lies behind the symbol shows
 * through them. Nothing is kept between calls.
 */
#include "windows/wallpaper_symbols.h"

#include "windows/layer.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>

namespace nivola::windows {

namespace {

// The shorter side decides: a box 40 wide and 24 high gives a square of 24, starting 8 in from the
// left.
QRectF square(const QRectF& box)
{
    const double side = std::min(box.width(), box.height());
    return {box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)};
}

// Fractions run from the top left, y downward; they are not clamped, so values outside 0 to 1 land
// outside the box.
QPointF at(const QRectF& box, double x, double y)
{
    return {box.left() + box.width() * x, box.top() + box.height() * y};
}

void fill(QPainter& painter, const QPainterPath& path, const QColor& colour)
{
    // Saved and restored so that the caller's pen, brush and render hints survive the drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(path);
    painter.restore();
}

// Rays around `centre` from `inner` to `outer`, as thin quads.
QPainterPath rays(QPointF centre, double inner, double outer, double width, double from, double to, int count)
{
    QPainterPath path;
    for (int i = 0; i < count; ++i) {
        // The rays include both ends: 10 to 170 in 5 gives 10, 50, 90, 130 and 170 degrees. A
        // single ray would divide by zero without the max and simply takes `from`.
        const double angle = qDegreesToRadians(from + (to - from) * i / std::max(1, count - 1));
        // The sine is negated because y grows downward; 90 degrees thus points up and angles run
        // anticlockwise.
        const QPointF along(std::cos(angle), -std::sin(angle));
        // The ray's direction turned by a right angle and cut to half the width, for the quad's
        // two long sides.
        const QPointF across(-along.y() * width / 2, along.x() * width / 2);
        QPolygonF ray{centre + along * inner + across, centre + along * outer + across, centre + along * outer - across,
            centre + along * inner - across};
        path.addPolygon(ray);
        path.closeSubpath();
    }
    return path;
}

} // namespace

void drawCloudAndSun(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const QRectF s = square(box);
    const double side = s.width();
    const QPointF sun = at(s, 0.38, 0.38);
    QPainterPath sunPath;
    sunPath.addEllipse(sun, side * 0.17, side * 0.17);
    // Eight rays end at 315 degrees, 45 apart; ending at 360 would lay the last one on the first.
    sunPath.addPath(rays(sun, side * 0.23, side * 0.34, side * 0.06, 0, 315, 8));
    QPainterPath cloud;
    cloud.addEllipse(at(s, 0.5, 0.68), side * 0.17, side * 0.17);
    cloud.addEllipse(at(s, 0.7, 0.6), side * 0.2, side * 0.2);
    cloud.addRoundedRect(QRectF(at(s, 0.3, 0.66), at(s, 0.95, 0.88)), side * 0.11, side * 0.11);
    // The circles and the bar overlap, and a path's default odd-even filling would leave holes
    // there; simplifying merges them into one outline.
    cloud = cloud.simplified();
    // The cloud stands in front of the sun, with a thin gap around it.
    QPainterPath gap;
    // The cloud's two circles again, each with a radius larger by 0.06 of the side.
    gap.addEllipse(at(s, 0.5, 0.68), side * 0.23, side * 0.23);
    gap.addEllipse(at(s, 0.7, 0.6), side * 0.26, side * 0.26);
    fill(painter, sunPath.subtracted(gap), colour);
    fill(painter, cloud, colour);
}

void drawSunOverHorizon(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const QRectF s = square(box);
    const double side = s.width();
    const QPointF sun = at(s, 0.5, 0.66);
    QPainterPath disc;
    disc.addEllipse(sun, side * 0.22, side * 0.22);
    QPainterPath sky;
    sky.addRect(QRectF(s.topLeft(), at(s, 1.0, 0.62)));
    // The sky ends at 0.62, just above the disc's centre at 0.66, so a cap a little smaller than a
    // half disc remains.
    QPainterPath shape = disc.intersected(sky);
    shape.addPath(rays(sun, side * 0.29, side * 0.42, side * 0.06, 10, 170, 5));
    // The corner radius is half the bar's height, 0.04 of 0.08, which makes its ends round.
    shape.addRoundedRect(QRectF(at(s, 0.04, 0.7), at(s, 0.96, 0.78)), side * 0.04, side * 0.04);
    shape.addRoundedRect(QRectF(at(s, 0.2, 0.84), at(s, 0.8, 0.9)), side * 0.03, side * 0.03);
    fill(painter, shape, colour);
}

void drawAspectFrame(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const QRectF s = square(box);
    const double side = s.width();
    QPainterPath frame;
    const QRectF outer(at(s, 0.02, 0.18), at(s, 0.98, 0.82));
    frame.addRoundedRect(outer, side * 0.12, side * 0.12);
    QPainterPath inner;
    inner.addRoundedRect(
        outer.adjusted(side * 0.08, side * 0.08, -side * 0.08, -side * 0.08), side * 0.06, side * 0.06);
    frame = frame.subtracted(inner);
    const double w = side * 0.07;
    // Two corner marks inside, top left and bottom right.
    frame.addRect(QRectF(at(s, 0.2, 0.34), QSizeF(side * 0.22, w)));
    frame.addRect(QRectF(at(s, 0.2, 0.34), QSizeF(w, side * 0.16)));
    // The offsets by `w` keep these bars inside their corner at (0.8, 0.66), the first corner
    // (0.2, 0.34) turned half round the centre.
    frame.addRect(QRectF(at(s, 0.58, 0.66) - QPointF(0, w), QSizeF(side * 0.22, w)));
    frame.addRect(QRectF(at(s, 0.8, 0.5) - QPointF(w, 0), QSizeF(w, side * 0.16)));
    fill(painter, frame, colour);
}

void drawCheckBadge(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const QRectF s = square(box);
    const double side = s.width();
    QPainterPath badge;
    badge.addEllipse(s.adjusted(side * 0.04, side * 0.04, -side * 0.04, -side * 0.04));
    QPainterPath check;
    check.moveTo(at(s, 0.28, 0.5));
    check.lineTo(at(s, 0.44, 0.66));
    check.lineTo(at(s, 0.73, 0.36));
    QPainterPathStroker stroker;
    stroker.setWidth(side * 0.1);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The check is an open line without area, so its stroked outline is what gets subtracted.
    fill(painter, badge.subtracted(stroker.createStroke(check)), colour);
}

} // namespace nivola::windows
